// Read reply: the input mark, the line editor with its echo, the cleaning of
// the finished line, and the break keys.
#include <string>

#include "console/console.h"
#include "console/reply_cleaning.h"

namespace kradox::console {

namespace {

// Where a byte of the reply line stands on the screen.
struct Place {
  int row;
  int col;  // may be the pending wrap
};

// The place after `count` bytes written from `start`, as writing them moved
// the cursor (without the scrolling, which the caller accounts for).
Place advance(Place start, std::size_t count) {
  Place p = start;
  for (std::size_t i = 0; i < count; ++i) {
    if (p.col == Screen::kPendingWrap) {
      ++p.row;
      p.col = 1;
    }
    ++p.col;
  }
  return p;
}

// The reply line being edited: its bytes, the edit position and the mode.
struct Edit {
  std::string line;
  std::size_t pos = 0;
  bool insert = false;
};

enum class Edited {
  Changed,  // the line or the edit position moved: draw it again
  Same,     // nothing to draw
  Refused,  // the bell: a full line, or a key that does not edit
};

// What an editing key (anything but Enter and the break keys) does to `e`.
Edited applyKey(Edit& e, KeyPress k) {
  switch (k.key) {
    case Key::Char:
      if (e.pos == e.line.size() || e.insert) {
        if (e.line.size() >= Console::kMaxReply) {
          return Edited::Refused;
        }
        e.line.insert(e.line.begin() + static_cast<std::ptrdiff_t>(e.pos),
                      static_cast<char>(k.byte));
      } else {
        e.line[e.pos] = static_cast<char>(k.byte);
      }
      ++e.pos;
      return Edited::Changed;
    case Key::Backspace:
      if (e.pos == 0) {
        return Edited::Same;
      }
      e.line.erase(--e.pos, 1);
      return Edited::Changed;
    case Key::Delete:
      if (e.pos == e.line.size()) {
        return Edited::Same;
      }
      e.line.erase(e.pos, 1);
      return Edited::Changed;
    case Key::Left:
      if (e.pos == 0) {
        return Edited::Same;
      }
      --e.pos;
      return Edited::Changed;
    case Key::Right:
      if (e.pos == e.line.size()) {
        return Edited::Same;
      }
      ++e.pos;
      return Edited::Changed;
    case Key::Home:
      e.pos = 0;
      return Edited::Changed;
    case Key::End:
      e.pos = e.line.size();
      return Edited::Changed;
    case Key::Escape:
      e.line.clear();
      e.pos = 0;
      return Edited::Changed;
    case Key::Insert:
      e.insert = !e.insert;
      return Edited::Same;
    case Key::Up:
    case Key::Down:
    case Key::Other:
      return Edited::Refused;
    case Key::Enter:
    case Key::CtrlC:
    case Key::CtrlBreak:
    case Key::Modifier:
      break;
  }
  return Edited::Same;
}

constexpr std::string_view kBreak = "*Break*";
constexpr std::string_view kReturnToSystem = "Hit any key to return to system";
constexpr Micros kBreakDelay = 250'000;

}  // namespace

KeyPress Console::nextReplyKey() {
  for (;;) {
    if (!queue_.empty()) {
      const KeyPress k = queue_.front();
      queue_.pop_front();
      return k;
    }
    if (breakPending_) {
      breakProgram();
    }
    awaitPress(std::nullopt);
  }
}

std::optional<std::string> Console::readLine() {
  writeText("? ");
  transcript_.replyOpened();
  Edit e;
  Place start{screen_.row, screen_.col};

  // Writes the line from its start, blanks what an older, longer line left,
  // and puts the cursor at the edit position.
  auto redraw = [&](std::size_t shownBefore) {
    screen_.row = start.row;
    screen_.col = start.col;
    const std::size_t width = std::max(e.line.size(), shownBefore);
    for (std::size_t i = 0; i < width; ++i) {
      if (screen_.col == Screen::kPendingWrap && screen_.row == Screen::kScrollBottom) {
        --start.row;  // the line end before this byte scrolls the screen
      }
      writeByte(i < e.line.size() ? static_cast<std::uint8_t>(e.line[i]) : ' ');
    }
    transcript_.replyChanged(e.line, e.pos);
    const Place at = advance(start, e.pos);
    screen_.row = at.row;
    screen_.col = at.col;
    if (e.pos < e.line.size() && at.col == Screen::kPendingWrap) {
      screen_.row = at.row + 1;
      screen_.col = 1;
    }
  };
  auto toEnd = [&] {
    const Place end = advance(start, e.line.size());
    screen_.row = end.row;
    screen_.col = end.col;
  };

  for (;;) {
    screen_.cursorShape = e.insert ? CursorShape::HalfBlock : CursorShape::Underline;
    const KeyPress k = nextReplyKey();
    if (k.key == Key::Enter) {
      screen_.cursorShape = CursorShape::Hidden;
      toEnd();
      lineEnd();
      transcript_.replyEnded();
      return cleanReply(e.line);
    }
    if (k.key == Key::CtrlC) {
      toEnd();
      breakProgram();
    }
    const std::size_t shown = e.line.size();
    switch (applyKey(e, k)) {
      case Edited::Changed:
        redraw(shown);
        break;
      case Edited::Refused:
        platform_.bell();
        break;
      case Edited::Same:
        break;
    }
  }
}

std::string Console::readReply() {
  for (;;) {
    if (auto reply = readLine()) {
      return *reply;
    }
    lineEnd();
    printLine("Redo from start");
    transcript_.say("Redo from start");
  }
}

void Console::breakProgram() {
  transcript_.replyEnded();
  screen_.cursorShape = CursorShape::Hidden;
  queue_.clear();
  breakPending_ = false;
  collectWaiting();
  queue_.clear();
  writeText(kBreak);
  lineEnd();
  writeText(kReturnToSystem);
  transcript_.say(kBreak);
  transcript_.say(kReturnToSystem);
  show();
  // Keys pressed during the short delay are thrown away with the queue.
  const Micros until = platform_.monotonicMicros() + kBreakDelay;
  while (platform_.monotonicMicros() < until) {
    if (platform_.waitKey(until).status != KeyWait::Status::Key) {
      break;
    }
  }
  queue_.clear();
  breakPending_ = false;
  try {
    waitForKey();
  } catch (const InputClosed&) {
    // Nothing more can be typed; the program ends all the same.
  }
  lineEnd();
  throw ProgramBreak{};
}

}  // namespace kradox::console
