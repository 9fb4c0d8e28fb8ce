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
  std::string line;
  std::size_t pos = 0;
  bool insert = false;
  Place start{screen_.row, screen_.col};

  // Writes the line from its start, blanks what an older, longer line left,
  // and puts the cursor at the edit position.
  auto redraw = [&](std::size_t shownBefore) {
    screen_.row = start.row;
    screen_.col = start.col;
    const std::size_t width = std::max(line.size(), shownBefore);
    for (std::size_t i = 0; i < width; ++i) {
      if (screen_.col == Screen::kPendingWrap && screen_.row == Screen::kScrollBottom) {
        --start.row;  // the line end before this byte scrolls the screen
      }
      writeByte(i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ');
    }
    transcript_.replyChanged(line, pos);
    const Place at = advance(start, pos);
    screen_.row = at.row;
    screen_.col = at.col;
    if (pos < line.size() && at.col == Screen::kPendingWrap) {
      screen_.row = at.row + 1;
      screen_.col = 1;
    }
  };
  auto toEnd = [&] {
    const Place end = advance(start, line.size());
    screen_.row = end.row;
    screen_.col = end.col;
  };

  for (;;) {
    screen_.cursorShape = insert ? CursorShape::HalfBlock : CursorShape::Underline;
    const KeyPress k = nextReplyKey();
    const std::size_t shown = line.size();
    switch (k.key) {
      case Key::Char:
        if (pos == line.size() || insert) {
          if (line.size() >= kMaxReply) {
            platform_.bell();
            break;
          }
          line.insert(line.begin() + static_cast<std::ptrdiff_t>(pos), static_cast<char>(k.byte));
        } else {
          line[pos] = static_cast<char>(k.byte);
        }
        ++pos;
        redraw(shown);
        break;
      case Key::Enter:
        screen_.cursorShape = CursorShape::Hidden;
        toEnd();
        lineEnd();
        transcript_.replyEnded();
        return cleanReply(line);
      case Key::Backspace:
        if (pos > 0) {
          line.erase(--pos, 1);
          redraw(shown);
        }
        break;
      case Key::Delete:
        if (pos < line.size()) {
          line.erase(pos, 1);
          redraw(shown);
        }
        break;
      case Key::Left:
        if (pos > 0) {
          --pos;
          redraw(shown);
        }
        break;
      case Key::Right:
        if (pos < line.size()) {
          ++pos;
          redraw(shown);
        }
        break;
      case Key::Home:
        pos = 0;
        redraw(shown);
        break;
      case Key::End:
        pos = line.size();
        redraw(shown);
        break;
      case Key::Escape:
        line.clear();
        pos = 0;
        redraw(shown);
        break;
      case Key::Insert:
        insert = !insert;
        break;
      case Key::CtrlC:
        toEnd();
        breakProgram();
      case Key::Up:
      case Key::Down:
      case Key::Other:
        platform_.bell();
        break;
      case Key::CtrlBreak:
      case Key::Modifier:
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
