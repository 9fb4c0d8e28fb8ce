// The Windows console behind the console's seam: the classic console API.
#include "windows/windows_platform.h"

// windows.h first: the other Windows headers need its types.
#include <windows.h>

#include <mmsystem.h>

#include <deque>
#include <vector>

#include "ansi/line_writer.h"
#include "ansi/small_window_notice.h"
#include "windows/console_cells.h"
#include "windows/console_guard.h"
#include "windows/console_keys.h"

namespace kradox::windows {

namespace {

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;
// While the notice shows, the window's size is looked at this often too: a
// console need not report a change of the window alone.
constexpr DWORD kSizePollMs = 200;
constexpr DWORD kInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;  // QuickEdit off
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

HANDLE openConsoleFile(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// True when the standard output goes to a file or a pipe, not a console.
bool outputRedirected() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    return false;
  }
  const DWORD type = GetFileType(out);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

void writeText(HANDLE out, const std::u16string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    if (WriteConsoleW(out, reinterpret_cast<const wchar_t*>(text.data() + done), chunk, &written,
                      nullptr) == 0 ||
        written == 0) {
      return;
    }
    done += written;
  }
}

}  // namespace

struct WindowsPlatform::State {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE breakEvent = nullptr;
  bool timerSet = false;
  bool given = false;
  LARGE_INTEGER frequency{};
  std::optional<ansi::LineWriter> lines;
  std::deque<console::KeyPress> keys;
  bool inputClosed = false;
  bool bellDue = false;
  bool sizeChanged = false;
  bool noticeShown = false;
  COORD origin{0, 0};  // where the game's top-left cell is in the buffer
  Screen last;
  bool haveScreen = false;
  std::optional<CursorLook> shownCursor;

  // Reads every record waiting, queueing the presses.
  void pump() {
    INPUT_RECORD records[64];
    while (!inputClosed) {
      DWORD waiting = 0;
      if (GetNumberOfConsoleInputEvents(input, &waiting) == 0) {
        inputClosed = true;
        return;
      }
      if (waiting == 0) {
        return;
      }
      DWORD read = 0;
      if (ReadConsoleInputW(input, records, 64, &read) == 0) {
        inputClosed = true;
        return;
      }
      for (DWORD i = 0; i < read; ++i) {
        take(records[i]);
      }
    }
  }

  void take(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      sizeChanged = true;
      return;
    }
    KeyRecord k;
    k.eventType = record.EventType;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& e = record.Event.KeyEvent;
      k.keyDown = e.bKeyDown != 0;
      k.repeatCount = e.wRepeatCount;
      k.virtualKey = e.wVirtualKeyCode;
      k.unicodeChar = static_cast<char16_t>(e.uChar.UnicodeChar);
      k.controlKeyState = e.dwControlKeyState;
    }
    const RecordMeaning m = recordMeaning(k);
    if (m.kind == RecordMeaning::Kind::Refused) {
      bellDue = true;
    }
    if (m.kind != RecordMeaning::Kind::Nothing) {
      keys.insert(keys.end(), static_cast<std::size_t>(m.count), m.press);
    }
  }

  void takeSignals() {
    switch (guard::takeBreak()) {
      case 1:
        keys.push_back(console::KeyPress::of(console::Key::CtrlC));
        break;
      case 2:
        keys.push_back(console::KeyPress::of(console::Key::CtrlBreak));
        break;
      default:
        break;
    }
  }

  // One wait for a record, a control signal or `ms` milliseconds.
  void waitOnce(DWORD ms) {
    const HANDLE handles[2] = {input, breakEvent};
    const DWORD count = inputClosed ? 1 : 2;
    const DWORD r = WaitForMultipleObjects(count, inputClosed ? &handles[1] : handles, FALSE, ms);
    if (r == WAIT_FAILED) {
      inputClosed = true;
    }
  }

  void ringDueBell() {
    if (bellDue) {
      bellDue = false;
      writeText(output, u"\a");
    }
  }

  // The window's size in cells, and whether it holds the game.
  bool windowFits(int& cols, int& rows) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) == 0) {
      cols = kCols;
      rows = kRows;
      return true;  // nothing known: draw
    }
    cols = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return cols >= kCols && rows >= Screen::kScrollBottom;
  }

  // The game's top-left cell: the window's, moved up where the buffer ends
  // before 25 rows do.
  void placeOrigin() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) == 0) {
      return;
    }
    SHORT top = info.srWindow.Top;
    if (top + kRows > info.dwSize.Y) {
      top = static_cast<SHORT>(info.dwSize.Y > kRows ? info.dwSize.Y - kRows : 0);
    }
    origin = {info.srWindow.Left, top};
  }

  // Blanks the whole window, so that what stood beside the game's 80 columns
  // or below its 25 rows does not stay.
  void blankWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) == 0) {
      return;
    }
    const SHORT width = info.dwSize.X;
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
      DWORD done = 0;
      const COORD at{0, y};
      FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(width), at, &done);
      FillConsoleOutputAttribute(output, kLightGreyOnBlack, static_cast<DWORD>(width), at, &done);
    }
  }

  void showNotice(int cols, int rows) {
    CONSOLE_CURSOR_INFO hidden{kUnderlineSize, FALSE};
    SetConsoleCursorInfo(output, &hidden);
    shownCursor.reset();
    blankWindow();
    placeOrigin();
    const auto text = ansi::smallWindowNoticeLines(cols, rows);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::u16string line = utf16(text[i]);
      DWORD done = 0;
      WriteConsoleOutputCharacterW(output, reinterpret_cast<const wchar_t*>(line.data()),
                                   static_cast<DWORD>(line.size()),
                                   COORD{origin.X, static_cast<SHORT>(origin.Y + i)}, &done);
    }
    noticeShown = true;
  }

  // Draws the last screen, holding while the window is too small; with
  // lines, writes those said since the last time.
  void show() {
    if (lines) {
      writeText(output, utf16(lines->take()));
      return;
    }
    sizeChanged = false;
    for (;;) {
      int cols = 0;
      int rows = 0;
      if (windowFits(cols, rows)) {
        break;
      }
      if (!noticeShown) {
        showNotice(cols, rows);
      }
      ringDueBell();
      waitOnce(kSizePollMs);
      pump();
      takeSignals();
    }
    if (noticeShown) {
      noticeShown = false;
      blankWindow();
      placeOrigin();
    }
    draw(last, cursorLook(last));
  }

  void draw(const Screen& screen, const CursorLook& cursor) {
    const ConsoleCells cells = consoleCells(screen);
    std::vector<CHAR_INFO> buffer(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      buffer[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].ch);
      buffer[i].Attributes = cells[i].attributes;
    }
    SMALL_RECT region{origin.X, origin.Y, static_cast<SHORT>(origin.X + kCols - 1),
                      static_cast<SHORT>(origin.Y + kRows - 1)};
    WriteConsoleOutputW(output, buffer.data(), COORD{kCols, kRows}, COORD{0, 0}, &region);
    placeCursor(cursor);
  }

  void placeCursor(const CursorLook& cursor) {
    if (shownCursor && *shownCursor == cursor) {
      return;
    }
    // Hidden before it moves, so that it never shows at its old place.
    if (!cursor.visible || !shownCursor || shownCursor->visible) {
      CONSOLE_CURSOR_INFO hidden{static_cast<DWORD>(cursor.size), FALSE};
      SetConsoleCursorInfo(output, &hidden);
    }
    SetConsoleCursorPosition(output, COORD{static_cast<SHORT>(origin.X + cursor.col),
                                           static_cast<SHORT>(origin.Y + cursor.row)});
    if (cursor.visible) {
      CONSOLE_CURSOR_INFO shown{static_cast<DWORD>(cursor.size), TRUE};
      SetConsoleCursorInfo(output, &shown);
    }
    shownCursor = cursor;
  }

  void giveBack() {
    if (given) {
      return;
    }
    given = true;
    // Keys still waiting are dropped, so that the shell never runs an
    // answer meant for the game.
    FlushConsoleInputBuffer(input);
    guard::give();
    guard::release();
    if (timerSet) {
      timeEndPeriod(1);
      timerSet = false;
    }
  }
};

WindowsPlatform::WindowsPlatform() = default;

std::string WindowsPlatform::refusal() {
  return outputRedirected() ? "the output is not a console; run it in a console window" : "";
}

std::unique_ptr<WindowsPlatform> WindowsPlatform::open(std::string& whyNot, Output output) {
  whyNot = refusal();
  if (!whyNot.empty()) {
    return nullptr;
  }
  const HANDLE in = openConsoleFile(L"CONIN$");
  const HANDLE out = openConsoleFile(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE ||
      GetConsoleScreenBufferInfo(out, &info) == 0 || GetConsoleMode(in, &mode) == 0) {
    for (const HANDLE h : {in, out}) {
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
      }
    }
    whyNot = "there is no console; run it in a console window";
    return nullptr;
  }
  std::unique_ptr<WindowsPlatform> p(new WindowsPlatform());
  p->state_ = std::make_unique<State>();
  State& st = *p->state_;
  st.input = in;
  st.output = out;
  st.breakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  QueryPerformanceFrequency(&st.frequency);
  if (output == Output::Lines) {
    // No escape sequences at all: an erase is blanks and backspaces.
    st.lines.emplace(ansi::LineTraits{true, true});
  }
  guard::take(in, out, st.breakEvent);
  SetConsoleMode(in, kInputMode);
  SetConsoleMode(out, kOutputMode);
  SetConsoleTitleW(L"Kradox Fighter");
  // The pauses' 55 ms ticks, not rounded up to the default 15.6 ms timer.
  st.timerSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  if (!st.lines) {
    st.blankWindow();
    st.placeOrigin();
  }
  return p;
}

WindowsPlatform::~WindowsPlatform() {
  if (!state_) {
    return;
  }
  state_->giveBack();
  for (const HANDLE h : {state_->input, state_->output}) {
    CloseHandle(h);
  }
  if (state_->breakEvent != nullptr) {
    CloseHandle(state_->breakEvent);
  }
}

Micros WindowsPlatform::monotonicMicros() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  const LONGLONG f = state_->frequency.QuadPart > 0 ? state_->frequency.QuadPart : 1;
  // In two parts, so that a long uptime does not overflow.
  return (now.QuadPart / f) * 1'000'000 + (now.QuadPart % f) * 1'000'000 / f;
}

double WindowsPlatform::secondsSinceMidnight() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

void WindowsPlatform::present(const Screen& screen) {
  State& st = *state_;
  st.last = screen;
  st.haveScreen = true;
  st.ringDueBell();
  st.show();
}

void WindowsPlatform::bell() {
  state_->bellDue = true;
}

KeyWait WindowsPlatform::waitKey(std::optional<Micros> deadline) {
  State& st = *state_;
  bool waited = false;
  for (;;) {
    st.pump();
    st.takeSignals();
    if (st.sizeChanged && st.haveScreen) {
      st.show();
    }
    if (!st.keys.empty()) {
      const console::KeyPress k = st.keys.front();
      st.keys.pop_front();
      return {KeyWait::Status::Key, k, true};
    }
    if (st.inputClosed && !deadline) {
      return {KeyWait::Status::Closed, {}};
    }
    const Micros now = monotonicMicros();
    if (deadline && now >= *deadline && waited) {
      return {KeyWait::Status::Timeout, {}};
    }
    DWORD ms = INFINITE;
    if (deadline) {
      const Micros left = *deadline - now;
      ms = left <= 0 ? 0 : static_cast<DWORD>((left + 999) / 1000);
    }
    if (ms != 0) {
      st.ringDueBell();
    }
    st.waitOnce(ms);
    waited = true;
  }
}

void WindowsPlatform::finish(const Screen& screen) {
  State& st = *state_;
  st.ringDueBell();
  if (st.lines) {
    writeText(st.output, utf16(st.lines->take()));
  } else {
    int cols = 0;
    int rows = 0;
    if (!st.noticeShown && st.windowFits(cols, rows)) {
      Screen lastScreen = screen;
      lastScreen.cursorShape = console::CursorShape::Hidden;
      st.draw(lastScreen, cursorLook(lastScreen));
    }
  }
  // The cursor shows again, in the shape it was found in, where it stands.
  st.giveBack();
}

transcript::Sink* WindowsPlatform::transcriptSink() {
  return state_->lines ? &*state_->lines : nullptr;
}

}  // namespace kradox::windows
