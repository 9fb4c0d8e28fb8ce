#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/key.h"
#include "console/platform.h"
#include "console/random_source.h"
#include "console/screen.h"
#include "console/speech_pace.h"
#include "transcript/transcript.h"

namespace kradox::console {

// Thrown out of read reply once the break keys have run their course
// ("Hit any key to return to system" and a key): the program ends, status 0.
struct ProgramBreak {};

// Thrown when the keyboard can never deliver another key while the console
// waits for one: the program ends.
struct InputClosed {};

// A number as print number inline shows it: its sign's place ("-" or a
// blank), its digits and one blank.
std::string numberText(std::int16_t value);

// The game's console: the screen model with its fit rule and scrolling area,
// the type-ahead queue and key-down signal, the reply reader, pauses, the
// bell, the time of day and the generator. Every operation blocks until done.
class Console {
 public:
  static constexpr std::size_t kMaxReply = 255;

  Console(Platform& platform, RandomSource& random);

  // Blanks all 25 rows and puts the cursor on row 1, column 1.
  void clear();
  // Fit rule, the text, a line end (may scroll rows 1 to 24).
  void printLine(std::string_view text);
  // Fit rule, the text; the cursor stays after it (or in the pending wrap).
  void printInline(std::string_view text);
  // Fit rule, then sign place, digits and one blank.
  void printNumberInline(std::int16_t value);

  // Shows "? ", lets the player type and edit one line until Enter, and
  // returns the cleaned reply; asks again after "Redo from start" by itself.
  // Blocks. Throws ProgramBreak after a break key, InputClosed at end of input.
  std::string readReply();

  // Waits `seconds` (in ticks of the 18.2 Hz clock) or until the next key
  // press after the call, whichever is first; the key stays queued. Outside
  // 1 to 131071 it only waits for a key.
  void pause(std::int32_t seconds);
  // From now on a timed pause also lasts until what was said before it could
  // have been heard by a voice at `wordsPerMinute` (0: pauses keep their own
  // length); a key press still ends it. For a listener who has no screen to
  // keep time with.
  void paceSpeech(double wordsPerMinute) { speech_.setRate(wordsPerMinute); }
  // Waits for the next key press (even with keys queued); the key stays queued.
  void waitForKey();
  // Sounds the bell once; the cursor does not move.
  void beep();
  // Hands the last screen to the platform and restores it. Call once.
  void endProgram();

  // Seconds since midnight with hundredths, advancing once a tick.
  float timeOfDay();
  void reseed(float timeOfDay);
  float randomFraction();

  // What the game says, beside the screen: the idioms feed it, the console
  // adds its own words (the reply line, "Redo from start", the break).
  transcript::Transcript& transcript() { return transcript_; }

  const Screen& screen() const { return screen_; }
  std::size_t queuedKeys() const { return queue_.size(); }

 private:
  // One byte at the cursor: a line end first in the pending wrap.
  void writeByte(std::uint8_t byte);
  void lineEnd();
  void fitItem(std::size_t length);
  void writeText(std::string_view text);

  // Flushes the screen and waits for the next key press until `deadline`;
  // queues what it brings, with the keys read together with it. True when a
  // key-down came (a key whose key-down was raised earlier only queues).
  bool awaitPress(std::optional<Micros> deadline);
  // Moves keys already waiting at the platform into the queue.
  void collectWaiting();
  // Moves keys already waiting at the platform into the queue while it has
  // room; the rest wait at the platform.
  void collectBatch();
  // Hands the screen to the platform to be shown.
  void show();
  void take(KeyPress press);
  // The next key for the reply line, waiting when the queue is empty.
  KeyPress nextReplyKey();

  std::optional<std::string> readLine();
  [[noreturn]] void breakProgram();

  Platform& platform_;
  RandomSource& random_;
  Clock clock_;
  SpeechPace speech_;  // before the transcript, which says its lines through it
  transcript::Transcript transcript_;
  Screen screen_;
  std::deque<KeyPress> queue_;
  bool breakPending_ = false;
  bool unshown_ = false;  // the screen changed since it was last shown
};

}  // namespace kradox::console
