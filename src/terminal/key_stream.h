#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "terminal/key_decoder.h"

namespace kradox::terminal {

// The terminal's input as the console wants it: key presses in order, each
// with its key-down signal, and the answers to the start-up queries noted.
//
// A pause needs only the key-down. With the legacy encodings it is raised
// as soon as the bytes held can only be a key (a character's first byte,
// Esc O), and the key is decided afterwards, queued then without a second
// key-down. Bytes that may begin a terminal's answer or report (Esc [, a
// control string) raise nothing until they are known, so an answer never
// ends a pause. A lone Esc keys down at once when no answer is due (the
// device attributes, which terminals send after every other answer, have
// come): what it begins then is a key or a report the game never asked
// for. While an answer is due it keys down once its wait runs out.
// Under the keyboard protocol releases are sequences too, so a byte is not a
// press there; its presses come whole and raise the key-down as decoded.
// Pure: no I/O, no clock.
class KeyStream {
 public:
  struct Item {
    KeyPress key;
    bool keyDown = true;  // false: raised already, before the key was known
    friend bool operator==(const Item&, const Item&) = default;
  };

  explicit KeyStream(KeyDecoder::Encoding encoding) : decoder_(encoding) {}

  // Bytes read from the terminal.
  void feed(std::string_view bytes);
  // The lone-Esc wait ran out: the held bytes are taken as they stand.
  void expire();
  // The bytes fed next came too long after an Esc to be its rest.
  void forgetLoneEscape() { decoder_.forgetLoneEscape(); }
  bool holdsPartial() const { return decoder_.holdsPartial(); }
  // Whether a key-down is raised before a key's last byte (legacy keys).
  void setEarlyKeyDown(bool on) { early_ = on; }

  // The next key for the console, if one is ready.
  std::optional<Item> nextKey();
  // Drops the keys decoded and not yet taken.
  void dropKeys() { keys_.clear(); }
  // True once after a character the code page cannot hold (the bell answers it).
  bool takeRefused();
  // True once after Ctrl+Z, which is no key press: it asks for a stop.
  bool takeSuspend();

  // The queries are written: their answers are due until the device
  // attributes come, and only answers that come while due are noted.
  void expectAnswers() { answersDue_ = true; }
  bool answersDue() const { return answersDue_; }
  // True once after answers were noted.
  bool takeNewAnswers();

  // What the terminal said of itself.
  bool kittyAnswered = false;
  bool syncAnswered = false;
  bool attributesSeen = false;
  std::optional<int> cursorStyle;  // the DECSCUSR style it reported

 private:
  void pump();
  void note(const InputEvent& answer);

  KeyDecoder decoder_;
  std::deque<Item> keys_;
  bool early_ = true;
  bool refused_ = false;
  bool suspend_ = false;
  bool answersDue_ = false;
  bool newAnswers_ = false;
  bool signalled_ = false;         // a key-down was raised for the held bytes
  std::uint64_t signalledAt_ = 0;  // where those bytes begin in the input
};

}  // namespace kradox::terminal
