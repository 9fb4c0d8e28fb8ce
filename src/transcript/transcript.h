#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "transcript/sink.h"

namespace kradox::transcript {

// Turns what the game's idioms and its reply reader do into the lines of the
// transcript, in reading order, as they are said. Text printed in pieces on
// one row becomes one line; the row so far is said whenever the game is about
// to wait, so a listener hears it when the screen shows it.
class Transcript {
 public:
  // With no sink the transcript says nothing (the screen is the only channel).
  explicit Transcript(Sink* sink) : sink_(sink) {}

  bool active() const { return sink_ != nullptr; }

  // A new screen: one empty line, however many clears come together, and none
  // before the first thing said.
  void newScreen();
  // A whole line of text (the row's earlier pieces first), in words a voice
  // can say (`speakable`); blank lines, and lines of marks alone, say nothing.
  void say(std::string_view text);
  // Part of a row; said with the rest of the row.
  void sayInline(std::string_view text);
  // A picture, as one line in brackets: `description` names what it shows.
  void picture(std::string_view description);
  // A flood: its text once and, in brackets, how many times it is printed.
  void flood(std::string_view text, long count);

  // The reply reader opens a reply line after its mark.
  void replyOpened();
  // The reply line now reads `text` with the edit position at `cursor`.
  void replyChanged(std::string_view text, std::size_t cursor);
  // Enter or a break key ended the reply line.
  void replyEnded();

  // The game is about to wait (or to show the screen): the row printed so far
  // is said, and a reply line just opened is handed to the sink with whatever
  // was typed ahead.
  void flush();

 private:
  void emit(std::string_view text);
  void showReply();

  Sink* sink_;
  std::string pending_;        // the pieces of the row being printed
  bool saidOnScreen_ = false;  // something was said since the last new screen
  enum class Reply { None, Typed, Shown };
  Reply reply_ = Reply::None;
  std::string replyText_;
  std::size_t replyCursor_ = 0;
};

// The text with the blanks before and after it removed.
std::string_view trimmed(std::string_view text);

}  // namespace kradox::transcript
