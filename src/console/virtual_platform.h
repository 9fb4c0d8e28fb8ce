#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "transcript/transcript_log.h"

namespace kradox::console {

// A platform that lives in virtual time, for tests: key presses are scripted
// at virtual moments or handed out whenever the console waits with no time
// limit (answers), time passes only while the console waits, and the display
// keeps the last screen it was shown.
class VirtualPlatform final : public Platform {
 public:
  // What the console is doing when it blocks.
  struct Block {
    Micros now;
    std::optional<Micros> deadline;  // none: a reply or a wait for a key
    const Screen& screen;
  };

  // `midnightOffset`: the time of day, in seconds, at virtual time 0.
  explicit VirtualPlatform(double midnightOffset = 12 * 3600.0);

  // A key pressed at virtual time `at` (it ends a pause running then).
  void pressAt(Micros at, KeyPress key);
  // A key whose key-down comes at `down` and which is known only at `known`
  // (a lone Esc after its wait, an arrow whose bytes came in two reads).
  void pressSplit(Micros down, Micros known, KeyPress key);
  // Keys pressed `delay` after the current virtual time, in order.
  void pressAfter(Micros delay, KeyPress key);
  // Text typed at the next waits that have no time limit, one key a wait;
  // '\n' is Enter. Pauses never take these keys.
  void answer(std::string_view text);
  void answerKeys(const std::vector<KeyPress>& keys);

  // Called each time the console blocks, before the wait is decided, with the
  // screen it shows; it may script more keys.
  void onBlock(std::function<void(const Block&)> hook) { hook_ = std::move(hook); }
  // Also called each time the console blocks, before the `onBlock` hook, for
  // the whole life of the platform: a check every test keeps, which no test's
  // own hook replaces.
  void watchBlocks(std::function<void(const Block&)> watcher) {
    watchers_.push_back(std::move(watcher));
  }

  Micros now() const { return now_; }
  const Screen& shown() const { return shown_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool finished() const { return finished_; }
  std::size_t pendingAnswers() const { return answers_.size(); }

  // Rows of the shown screen, trailing blanks removed, as one text.
  std::string text() const;
  std::string row(int r) const { return shown_.rowText(r); }

  Micros monotonicMicros() override { return now_; }
  double secondsSinceMidnight() override;
  void present(const Screen& screen) override;
  void bell() override { ++bells_; }
  KeyWait waitKey(std::optional<Micros> deadline) override;
  void finish(const Screen& screen) override;
  transcript::Sink* transcriptSink() override { return keepTranscript_ ? &transcript_ : nullptr; }

  // A platform that keeps what the game says: the log grows with the game,
  // so only tests that read it ask for it.
  static VirtualPlatform keepingTranscript() {
    VirtualPlatform p;
    p.keepTranscript_ = true;
    return p;
  }
  // What the game has said so far, line by line.
  const transcript::TranscriptLog& transcript() const { return transcript_; }

 private:
  double midnightOffset_;
  Micros now_ = 0;
  struct Timed {
    KeyPress key;
    bool keyDown = true;
  };
  std::multimap<Micros, Timed> timed_;
  std::deque<KeyPress> answers_;
  std::function<void(const Block&)> hook_;
  std::vector<std::function<void(const Block&)>> watchers_;
  Screen shown_;
  int bells_ = 0;
  int presents_ = 0;
  bool finished_ = false;
  bool keepTranscript_ = false;
  transcript::TranscriptLog transcript_;
};

// The keys that type `text`; '\n' is Enter.
std::vector<KeyPress> keysFor(std::string_view text);

}  // namespace kradox::console
