#include "console/console.h"

#include <algorithm>
#include <string>

namespace kradox::console {

namespace {
// The keyboard buffer holds this many presses; one more is refused with a beep.
constexpr std::size_t kQueueCapacity = 1024;
}  // namespace

Console::Console(Platform& platform, RandomSource& random)
    : platform_(platform),
      random_(random),
      clock_(platform),
      speech_(platform, platform.transcriptSink()),
      transcript_(speech_.sink()) {}

void Console::clear() {
  // Output that was never shown (a line printed right before the clear) is
  // shown before the clear erases it.
  if (unshown_) {
    show();
  }
  transcript_.newScreen();
  screen_.blankAll();
  screen_.row = 1;
  screen_.col = 1;
}

void Console::lineEnd() {
  unshown_ = true;
  screen_.col = 1;
  if (screen_.row >= Screen::kScrollBottom) {
    screen_.scrollUp();
    screen_.row = Screen::kScrollBottom;
  } else {
    ++screen_.row;
  }
}

void Console::writeByte(std::uint8_t byte) {
  if (screen_.col == Screen::kPendingWrap) {
    lineEnd();
  }
  screen_.put(screen_.row, screen_.col, byte);
  ++screen_.col;
  unshown_ = true;
}

void Console::fitItem(std::size_t length) {
  const std::size_t used = static_cast<std::size_t>(screen_.col - 1);
  if (used != 0 && length > Screen::kCols - used) {
    lineEnd();
  }
}

void Console::writeText(std::string_view text) {
  // What fits on the row at a time, as byte by byte: floods print thousands.
  while (!text.empty()) {
    if (screen_.col == Screen::kPendingWrap) {
      lineEnd();
    }
    const auto room = static_cast<std::size_t>(Screen::kPendingWrap - screen_.col);
    const std::string_view part = text.substr(0, room);
    screen_.putText(screen_.row, screen_.col, part);
    screen_.col += static_cast<int>(part.size());
    text.remove_prefix(part.size());
  }
}

void Console::printLine(std::string_view text) {
  fitItem(text.size());
  writeText(text);
  lineEnd();
}

void Console::printInline(std::string_view text) {
  fitItem(text.size());
  writeText(text);
}

std::string numberText(std::int16_t value) {
  const int v = value;
  std::string item(1, v < 0 ? '-' : ' ');
  item += std::to_string(v < 0 ? -v : v);
  item += ' ';
  return item;
}

void Console::printNumberInline(std::int16_t value) {
  printInline(numberText(value));
}

void Console::take(KeyPress press) {
  if (press.key == Key::CtrlBreak) {
    breakPending_ = true;
  } else if (producesInput(press)) {
    if (queue_.size() >= kQueueCapacity) {
      platform_.bell();
      return;
    }
    queue_.push_back(press);
  }
}

void Console::collectWaiting() {
  const Micros now = platform_.monotonicMicros();
  for (;;) {
    const KeyWait w = platform_.waitKey(now);
    if (w.status != KeyWait::Status::Key) {
      return;
    }
    take(w.key);
  }
}

void Console::collectBatch() {
  const Micros now = platform_.monotonicMicros();
  while (queue_.size() < kQueueCapacity) {
    const KeyWait w = platform_.waitKey(now);
    if (w.status != KeyWait::Status::Key) {
      return;
    }
    take(w.key);
  }
}

void Console::show() {
  // The transcript keeps pace with the screen: what is shown is said.
  transcript_.flush();
  platform_.present(screen_);
  unshown_ = false;
}

bool Console::awaitPress(std::optional<Micros> deadline) {
  show();
  const KeyWait w = platform_.waitKey(deadline);
  switch (w.status) {
    case KeyWait::Status::Key:
      take(w.key);
      if (!w.keyDown) {
        // Its key-down ended an earlier wait; a key-down waiting behind it
        // is still this wait's.
        return false;
      }
      // Keys read together with it cost one screen update, not one each.
      collectBatch();
      return true;
    case KeyWait::Status::Timeout:
      return false;
    case KeyWait::Status::Closed:
      break;
  }
  throw InputClosed{};
}

void Console::pause(std::int32_t seconds) {
  // A pause ends at the first key press after it began: what was typed
  // before is queued without ending it.
  collectWaiting();
  std::optional<Micros> deadline;
  if (!waitsForKeyOnly(seconds)) {
    deadline = clock_.pauseDeadline(seconds);
    if (speech_.counting()) {
      // What the pause follows is said first, so that it is counted.
      transcript_.flush();
      deadline = std::max(*deadline, speech_.doneAt());
    }
  }
  // A wake-up with no key before the deadline (a resize, a signal) waits on.
  while (!awaitPress(deadline)) {
    if (deadline && platform_.monotonicMicros() >= *deadline) {
      return;
    }
  }
}

void Console::waitForKey() {
  pause(0);
}

void Console::beep() {
  show();
  platform_.bell();
}

void Console::endProgram() {
  transcript_.flush();
  screen_.cursorShape = CursorShape::Hidden;
  platform_.finish(screen_);
}

float Console::timeOfDay() {
  return clock_.timeOfDay();
}

void Console::reseed(float timeOfDay) {
  random_.reseed(timeOfDay);
}

float Console::randomFraction() {
  return random_.nextFraction();
}

}  // namespace kradox::console
