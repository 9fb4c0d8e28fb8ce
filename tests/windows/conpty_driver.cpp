// Plays the real Windows edition in a headless pseudoconsole under wine and
// compares what its console shows with the same road played in virtual time.
// Usage: conpty_driver CASE GAME.exe (prints what it saw; status 0 when the
// screens agree).
//
// It starts the game in a pseudoconsole (CreatePseudoConsole), attaches to
// that console, types each answer as key records once the screen is the one
// the virtual road waits at, taps Shift alone through the pauses, and reads
// the screen back (ReadConsoleOutputCharacterW, the cursor).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ansi/cp437.h"
#include "console/console.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace {

using kradox::console::Key;
using kradox::console::KeyPress;
using kradox::console::Screen;
using kradox::console::VirtualPlatform;
using Clock = std::chrono::steady_clock;

constexpr int kRows = Screen::kRows;
constexpr int kCols = Screen::kCols;
// After a break the game drops the keys of its first quarter second.
constexpr DWORD kBreakDelayMs = 500;

// What a console shows: its rows (trailing blanks dropped) and its cursor.
struct Shown {
  std::vector<std::wstring> rows;
  int row = 0;
  int col = 0;
  bool cursor = false;
  friend bool operator==(const Shown&, const Shown&) = default;
};

std::string narrow(const std::wstring& w) {
  std::string out;
  for (const wchar_t c : w) {
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

void print(const char* title, const Shown& s) {
  std::printf("--- %s (cursor %d,%d %s)\n", title, s.row + 1, s.col + 1,
              s.cursor ? "shown" : "hidden");
  for (const std::wstring& r : s.rows) {
    std::printf("|%s\n", narrow(r).c_str());
  }
}

std::wstring glyphs(const std::string& cp437) {
  std::wstring out;
  for (const char c : cp437) {
    const std::string_view g = kradox::ansi::cp437Glyph(static_cast<std::uint8_t>(c));
    wchar_t w[4] = {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, g.data(), static_cast<int>(g.size()), w, 4);
    out.append(w, static_cast<std::size_t>(n));
  }
  return out;
}

Shown shownOf(const Screen& screen) {
  Shown s;
  for (int r = 1; r <= kRows; ++r) {
    std::wstring row = glyphs(screen.rowText(r));
    row.erase(row.find_last_not_of(L' ') + 1);
    s.rows.push_back(row);
  }
  s.row = screen.row - 1;
  s.col = screen.visibleCol() - 1;
  s.cursor = screen.cursorShape != kradox::console::CursorShape::Hidden;
  return s;
}

// Every draw comes out as `value` of its K.
class FixedDraws final : public kradox::console::RandomSource {
 public:
  explicit FixedDraws(float fraction) : fraction_(fraction) {}
  void reseed(float) override {}
  float nextFraction() override { return fraction_; }

 private:
  float fraction_;
};

// The road in virtual time: the screen at each wait with no time limit (a
// reply or a wait for a key), the key it takes there, and the last screen.
struct Stop {
  Shown shown;
  KeyPress key;
  std::vector<std::string> said;  // with a transcript: the lines said by then
};
struct Virtual {
  std::vector<Stop> stops;
  Shown last;
  std::vector<std::string> said;
};

Virtual playVirtually(const std::vector<KeyPress>& keys, bool lines) {
  VirtualPlatform platform = lines ? VirtualPlatform::keepingTranscript() : VirtualPlatform();
  FixedDraws draws(0.5f);
  kradox::console::Console console(platform, draws);
  kradox::script::Runner runner(console, kradox::scenes::sceneTable());
  platform.answerKeys(keys);
  Virtual v;
  platform.onBlock([&](const VirtualPlatform::Block& b) {
    if (!b.deadline && v.stops.size() < keys.size()) {
      v.stops.push_back({shownOf(b.screen), keys[v.stops.size()],
                         lines ? platform.transcript().lines() : std::vector<std::string>{}});
    }
  });
  runner.run();
  v.last = shownOf(platform.shown());
  if (lines) {
    v.said = platform.transcript().lines();
  }
  return v;
}

// The real game in a pseudoconsole of its own.
class Game {
 public:
  bool start(const std::wstring& commandLine, SHORT cols, SHORT rows) {
    HANDLE inRead = nullptr;
    HANDLE outWrite = nullptr;
    if (!CreatePipe(&inRead, &inWrite_, nullptr, 0) ||
        !CreatePipe(&outRead_, &outWrite, nullptr, 0)) {
      return fail("CreatePipe");
    }
    if (FAILED(CreatePseudoConsole(COORD{cols, rows}, inRead, outWrite, 0, &console_))) {
      return fail("CreatePseudoConsole");
    }
    // What the pseudoconsole sends its terminal is read and dropped.
    drain_ = std::thread([this] {
      char buf[4096];
      DWORD n = 0;
      while (ReadFile(outRead_, buf, sizeof buf, &n, nullptr) && n > 0) {
      }
    });
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> list(size);
    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    // No standard handles: the game must find its console itself.
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &size);
    UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_,
                              sizeof console_, nullptr, nullptr);
    // A process that only waits holds the console open once the game has
    // ended (under wine it closes with its first process, and takes every
    // process attached to it along), so that its last screen can be read.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring holdLine = std::wstring(L"\"") + self + L"\" hold";
    if (!CreateProcessW(nullptr, holdLine.data(), nullptr, nullptr, FALSE,
                        EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &si.StartupInfo,
                        &holder_)) {
      return fail("CreateProcessW (the holder)");
    }
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                        nullptr, nullptr, &si.StartupInfo, &info_)) {
      return fail("CreateProcessW");
    }
    started_ = Clock::now();
    // Attach once the game's console is there.
    FreeConsole();
    for (int i = 0; i < 200 && !AttachConsole(holder_.dwProcessId); ++i) {
      Sleep(25);
    }
    in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (in_ == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE) {
      return fail("attaching to the game's console");
    }
    return true;
  }

  ~Game() {
    if (attached_) {
      leave();
    }
    for (const PROCESS_INFORMATION& p : {info_, holder_}) {
      if (p.hProcess != nullptr) {
        TerminateProcess(p.hProcess, 9);
      }
    }
    if (console_ != nullptr) {
      ClosePseudoConsole(console_);
    }
    if (inWrite_ != nullptr) {
      CloseHandle(inWrite_);
    }
    if (drain_.joinable()) {
      drain_.detach();
    }
  }

  // One row as it stands, trailing blanks kept: a quicker look than read().
  std::wstring readRow(SHORT r) const {
    std::wstring row(kCols, L' ');
    DWORD n = 0;
    ReadConsoleOutputCharacterW(out_, row.data(), kCols, COORD{0, r}, &n);
    row.resize(n);
    return row;
  }

  Shown read() const {
    Shown s;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out_, &info);
    const int width = info.dwSize.X > 0 ? info.dwSize.X : kCols;
    for (SHORT r = 0; r < kRows; ++r) {
      std::wstring row(static_cast<std::size_t>(width), L' ');
      DWORD n = 0;
      if (r < info.dwSize.Y) {
        ReadConsoleOutputCharacterW(out_, row.data(), static_cast<DWORD>(width), COORD{0, r}, &n);
      }
      row.resize(n);
      row.erase(row.find_last_not_of(L' ') + 1);
      s.rows.push_back(row);
    }
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(out_, &cursor);
    s.row = info.dwCursorPosition.Y;
    s.col = info.dwCursorPosition.X;
    s.cursor = cursor.bVisible != 0;
    return s;
  }

  // Key records: the key down, then up.
  void key(WORD vk, wchar_t ch, DWORD state) {
    INPUT_RECORD r[2] = {};
    for (int i = 0; i < 2; ++i) {
      r[i].EventType = KEY_EVENT;
      r[i].Event.KeyEvent.bKeyDown = i == 0;
      r[i].Event.KeyEvent.wRepeatCount = 1;
      r[i].Event.KeyEvent.wVirtualKeyCode = vk;
      r[i].Event.KeyEvent.uChar.UnicodeChar = ch;
      r[i].Event.KeyEvent.dwControlKeyState = state;
    }
    DWORD n = 0;
    WriteConsoleInputW(in_, r, 2, &n);
    lastKey_ = Clock::now();
  }

  void press(KeyPress k) {
    switch (k.key) {
      case Key::Char: {
        const std::wstring g = glyphs(std::string(1, static_cast<char>(k.byte)));
        const SHORT scan = VkKeyScanW(g[0]);
        const WORD vk = scan == -1 ? 0 : static_cast<WORD>(scan & 0xFF);
        key(vk, g[0], (scan != -1 && (scan & 0x100) != 0) ? SHIFT_PRESSED : 0);
        break;
      }
      case Key::Enter:
        key(VK_RETURN, L'\r', 0);
        break;
      case Key::Backspace:
        key(VK_BACK, L'\b', 0);
        break;
      case Key::Escape:
        key(VK_ESCAPE, 0x1B, 0);
        break;
      case Key::CtrlC:
        key('C', 0x03, LEFT_CTRL_PRESSED);
        break;
      case Key::CtrlBreak:
        key(VK_CANCEL, 0, LEFT_CTRL_PRESSED);
        break;
      default:
        key(VK_SHIFT, 0, SHIFT_PRESSED);
        break;
    }
  }
  // The last key: the driver leaves the console at once, before the game
  // ends (under wine a console that a program ended with closes, and every
  // process still attached to it ends with it), and the game's end is then
  // watched from outside.
  void pressLast(KeyPress k) {
    press(k);
    leave();
  }
  void leave() {
    FreeConsole();
    attached_ = false;
  }
  bool attached() const { return attached_; }
  void tapShift() { key(VK_SHIFT, 0, SHIFT_PRESSED); }

  // The pseudoconsole's size, and its buffer's and window's (wine 8 leaves
  // those as they were on ResizePseudoConsole alone).
  void resize(SHORT cols, SHORT rows) {
    ResizePseudoConsole(console_, COORD{cols, rows});
    SetConsoleScreenBufferSize(out_, COORD{cols, rows});
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(out_, TRUE, &window);
  }

  // The exit status once the game has ended, or -1 while it runs.
  int status() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code == STILL_ACTIVE ? -1 : static_cast<int>(code);
  }

  double secondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
  }
  Clock::time_point lastKey() const { return lastKey_; }

 private:
  bool fail(const char* what) {
    std::printf("%s failed: error %lu\n", what, GetLastError());
    attached_ = false;
    return false;
  }

  HPCON console_ = nullptr;
  HANDLE inWrite_ = nullptr;
  HANDLE outRead_ = nullptr;
  std::thread drain_;
  PROCESS_INFORMATION info_{};
  PROCESS_INFORMATION holder_{};
  HANDLE in_ = INVALID_HANDLE_VALUE;
  HANDLE out_ = INVALID_HANDLE_VALUE;
  Clock::time_point started_;
  Clock::time_point lastKey_;
  bool attached_ = true;
};

// Waits until `done` holds of what the game shows, tapping Shift alone
// meanwhile where asked. False, saying what was seen, after `seconds`.
// Never while the screen shows `quiet`'s rows: there the game may be in the
// pause before its last wait, which a tap would end.
bool waitFor(Game& game, const std::function<bool(const Shown&)>& done, bool tapShift,
             double seconds, const char* what, const Shown* quiet = nullptr) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    const Shown s = game.read();
    if (done(s)) {
      return true;
    }
    if (game.status() >= 0 && !done(game.read())) {
      break;
    }
    if (tapShift && (quiet == nullptr || s.rows != quiet->rows)) {
      game.tapShift();
    }
    Sleep(tapShift ? 60 : 20);
  }
  std::printf("never saw %s\n", what);
  print("the console showed", game.read());
  return false;
}

bool waitExit(Game& game, bool tapShift) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (game.status() < 0 && Clock::now() < until) {
    if (tapShift && game.attached()) {
      game.tapShift();
    }
    Sleep(50);
  }
  if (game.status() != 0) {
    std::printf("the game did not end with status 0 (%d)\n", game.status());
    return false;
  }
  return true;
}

// The last screen, as read before the last key, against virtual time's.
bool compareLast(const Shown& got, const Shown& want) {
  if (got.rows != want.rows) {
    print("expected last screen", want);
    print("the console showed", got);
    return false;
  }
  return true;
}

std::vector<KeyPress> keysFor(std::string_view text) {
  return kradox::console::keysFor(text);
}

std::wstring commandLine(const wchar_t* game, const wchar_t* args) {
  return std::wstring(L"\"") + game + L"\"" + args;
}

bool rowShows(const Shown& s, const wchar_t* text) {
  for (const std::wstring& r : s.rows) {
    if (r.find(text) != std::wstring::npos) {
      return true;
    }
  }
  return false;
}

// A road without draws, answer by answer, its prompts and last screen
// compared with virtual time.
// A road without draws, answer by answer, its prompts and last screen
// compared with virtual time. The road ends with the key its last wait takes.
bool playRoad(Game& game, const std::vector<KeyPress>& keys, bool tapShift) {
  const Virtual v = playVirtually(keys, false);
  Shown last;
  for (std::size_t i = 0; i < v.stops.size(); ++i) {
    const Shown& want = v.stops[i].shown;
    if (!waitFor(
            game, [&](const Shown& s) { return s == want; }, tapShift, 60, "the prompt", &v.last)) {
      print("expected", want);
      return false;
    }
    last = game.read();
    if (rowShows(last, L"Hit any key to return to system")) {
      Sleep(kBreakDelayMs);  // keys typed in the break's first moment are dropped
    }
    if (i + 1 == v.stops.size()) {
      game.pressLast(v.stops[i].key);
    } else {
      game.press(v.stops[i].key);
    }
  }
  return waitExit(game, false) && compareLast(last, v.last);
}

// Lines as a console of 80 columns shows them, trailing blanks dropped.
// A prompt's mark and the reply after it share their row.
std::vector<std::wstring> wrapped(const std::vector<std::string>& lines) {
  std::vector<std::wstring> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line == "?" && i + 1 < lines.size()) {
      line += " " + lines[++i];
    }
    std::wstring w = glyphs(line);
    do {
      std::wstring row = w.substr(0, kCols);
      row.erase(row.find_last_not_of(L' ') + 1);
      rows.push_back(row);
      w = w.size() > kCols ? w.substr(kCols) : L"";
    } while (!w.empty());
  }
  return rows;
}

std::vector<KeyPress> withKeys(std::initializer_list<KeyPress> keys) {
  return std::vector<KeyPress>(keys);
}

// Measures, not checks: the title's pauses as they run uncut (the time
// between the screen's changes), then a key record at the name prompt to the
// screen showing it, 40 times.
int figures(Game& game, const wchar_t* exe) {
  const auto seconds = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  if (!game.start(commandLine(exe, L""), kCols, kRows)) {
    return 1;
  }
  const Virtual v = playVirtually(keysFor("x"), false);
  Shown before = game.read();
  auto changed = Clock::now();
  std::vector<double> gaps;
  double readCost = 0;
  int reads = 0;
  while (!(before == v.stops[0].shown) && game.secondsSinceStart() < 120) {
    const auto t0 = Clock::now();
    const Shown now = game.read();
    const auto t1 = Clock::now();
    readCost += seconds(t0, t1);
    ++reads;
    if (!(now == before)) {
      gaps.push_back(seconds(changed, t1));
      changed = t1;
      before = now;
    }
  }
  std::printf("one read of the screen: %.3f ms on average (%d reads)\n", 1000 * readCost / reads,
              reads);
  std::printf("the title, from one change of the screen to the next (s):");
  for (const double g : gaps) {
    std::printf(" %.3f", g);
  }
  std::printf("\n");
  // Only the prompt's row is read while a key is timed.
  const auto promptRow = static_cast<SHORT>(v.stops[0].shown.row);
  auto t0 = Clock::now();
  for (int i = 0; i < 100; ++i) {
    game.readRow(promptRow);
  }
  std::printf("one read of the prompt's row: %.3f ms on average\n", 10 * seconds(t0, Clock::now()));
  std::vector<double> echo;
  for (int i = 0; i < 40; ++i) {
    const bool typing = i % 2 == 0;
    const std::wstring was = game.readRow(promptRow);
    t0 = Clock::now();
    game.press(typing ? KeyPress::character('a') : KeyPress::of(Key::Backspace));
    while (game.readRow(promptRow) == was && seconds(t0, Clock::now()) < 5) {
    }
    echo.push_back(1000 * seconds(t0, Clock::now()));
    Sleep(20);
  }
  std::sort(echo.begin(), echo.end());
  double sum = 0;
  for (const double e : echo) {
    sum += e;
  }
  std::printf(
      "a key record at the name prompt to the screen showing it (ms): median %.2f, "
      "mean %.2f, min %.2f, max %.2f (%zu keys, a letter then Backspace)\n",
      echo[echo.size() / 2], sum / static_cast<double>(echo.size()), echo.front(), echo.back(),
      echo.size());
  game.press(KeyPress::of(Key::CtrlC));
  Sleep(kBreakDelayMs);
  game.pressLast(KeyPress::character(' '));
  return waitExit(game, false) ? 0 : 1;
}

int runCase(const std::string& name, const wchar_t* exe) {
  Game game;
  const auto startWith = [&](const wchar_t* args, SHORT cols = kCols, SHORT rows = kRows) {
    return game.start(commandLine(exe, args), cols, rows);
  };
  const KeyPress ctrlC = KeyPress::of(Key::CtrlC);
  const KeyPress space = KeyPress::character(' ');
  if (name == "peace" || name == "plea" || name == "record") {
    // The secret name's peace ending; the plea's answers to the wise words.
    const char* keys = name == "plea" ? "Brudle\na\na\nc\na\na\na\nb\ni\n " : "Brudle\na\nb\n  ";
    if (!startWith(name == "record" ? L" --record game.cast" : L"")) {
      return 1;
    }
    return playRoad(game, keysFor(keys), false) ? 0 : 1;
  }
  if (name == "break_at_prompt" || name == "ctrl_break") {
    const KeyPress brk = name == "ctrl_break" ? KeyPress::of(Key::CtrlBreak) : ctrlC;
    if (!startWith(L"")) {
      return 1;
    }
    std::vector<KeyPress> keys = keysFor("He");
    keys.push_back(brk);
    keys.push_back(space);
    return playRoad(game, keys, false) ? 0 : 1;
  }
  if (name == "break_in_pause") {
    // Ctrl+C while the title's pauses run: it waits in the queue, and the
    // name prompt takes it as the break.
    if (!startWith(L"")) {
      return 1;
    }
    if (!waitFor(
            game, [](const Shown& s) { return rowShows(s, L"This is a great"); }, false, 30,
            "the title")) {
      return 1;
    }
    game.press(ctrlC);
    const Virtual v = playVirtually(withKeys({ctrlC, space}), false);
    if (!waitFor(
            game, [&](const Shown& s) { return s == v.stops[1].shown; }, false, 60, "the break")) {
      print("expected", v.stops[1].shown);
      return 1;
    }
    const Shown last = game.read();
    Sleep(kBreakDelayMs);
    game.pressLast(space);
    return waitExit(game, false) && compareLast(last, v.last) ? 0 : 1;
  }
  if (name == "title_shift") {
    // Shift alone cuts every pause of the title: the name prompt comes long
    // before its pauses could have run out.
    const Virtual v = playVirtually(keysFor("x"), false);
    if (!startWith(L"")) {
      return 1;
    }
    if (!waitFor(
            game, [&](const Shown& s) { return s == v.stops[0].shown; }, true, 60,
            "the name prompt")) {
      return 1;
    }
    const double took = game.secondsSinceStart();
    std::printf("the name prompt after %.2f s of Shift taps\n", took);
    if (took > 4.0) {
      std::printf("the title's pauses were not cut\n");
      return 1;
    }
    return 0;
  }
  if (name == "small_window") {
    // A window of 60 by 20 gets the notice; grown to 80 by 25 it plays.
    if (!startWith(L"", 60, 20)) {
      return 1;
    }
    if (!waitFor(
            game, [](const Shown& s) { return rowShows(s, L"This one is 60 by 20."); }, false, 30,
            "the small-window notice")) {
      return 1;
    }
    print("the notice", game.read());
    game.resize(kCols, kRows);
    return playRoad(game, keysFor("Brudle\na\nb\n  "), false) ? 0 : 1;
  }
  if (name == "bout") {
    // A bout, whichever way the draws go: the prompts before the attack as
    // in virtual time, then the stay-or-go prompt or the defeat's end.
    if (!startWith(L"")) {
      return 1;
    }
    const Virtual v = playVirtually(keysFor("Hero\na\nc\n"), false);
    for (const Stop& stop : v.stops) {
      if (!waitFor(
              game, [&](const Shown& s) { return s == stop.shown; }, false, 60, "the prompt")) {
        print("expected", stop.shown);
        return 1;
      }
      game.press(stop.key);
    }
    const auto stayOrGo = [](const Shown& s) {
      return rowShows(s, L"(a) Stay and fight") && s.cursor;
    };
    const auto attackPrompt = [](const Shown& s) { return rowShows(s, L"(c)attack") && s.cursor; };
    // No Shift taps from here: one might end the game's last pause while the
    // driver is still attached to its console. Each new attack prompt is
    // answered with an attack until the bout is decided.
    for (int round = 0; round < 30; ++round) {
      const Shown before = game.read();
      if (!waitFor(
              game,
              [&](const Shown& s) {
                return stayOrGo(s) || rowShows(s, L"GOAL!") ||
                       (attackPrompt(s) && s.rows != before.rows);
              },
              false, 60, "the bout's end")) {
        return 1;
      }
      const Shown s = game.read();
      if (stayOrGo(s) || rowShows(s, L"GOAL!")) {
        break;
      }
      for (const KeyPress k : keysFor("c\n")) {
        game.press(k);
      }
    }
    if (stayOrGo(game.read())) {
      // Go home: the coward's ending waits for its key.
      for (const KeyPress k : keysFor("b\n")) {
        game.press(k);
      }
      if (!waitFor(
              game, [](const Shown& s) { return rowShows(s, L"go home to you mum"); }, false, 60,
              "the coward's ending")) {
        return 1;
      }
    }
    // The defeat ends the game by itself, the coward's ending at its key.
    const Shown last = game.read();
    print("the last screen", last);
    if (rowShows(last, L"GOAL!")) {
      game.leave();
    } else {
      game.pressLast(space);
    }
    return waitExit(game, false) && (rowShows(last, L"Press any key to go home to you mum.") ||
                                     rowShows(last, L"GOAL!"))
               ? 0
               : 1;
  }
  if (name == "screen_reader") {
    // Only the transcript's lines: the last rows are the last lines said.
    const std::vector<KeyPress> keys = keysFor("Brudle\na\nb\n  ");
    const Virtual v = playVirtually(keys, true);
    if (!startWith(L" --screen-reader")) {
      return 1;
    }
    // Each answer once the lines said by its wait in virtual time are the
    // last ones above the cursor.
    Shown got;
    for (std::size_t i = 0; i < v.stops.size(); ++i) {
      std::vector<std::string> saidThen = v.stops[i].said;
      if (!saidThen.empty() && saidThen.back() == "?") {
        saidThen.pop_back();  // the prompt's mark, on the cursor's row
      }
      const std::vector<std::wstring> want = wrapped(saidThen);
      const auto reached = [&](const Shown& s) {
        // The rows above the cursor's: a reply is typed on its row.
        std::vector<std::wstring> above(s.rows.begin(), s.rows.begin() + s.row);
        const std::size_t n = std::min<std::size_t>({3, want.size(), above.size()});
        return n > 0 && std::equal(want.end() - static_cast<std::ptrdiff_t>(n), want.end(),
                                   above.end() - static_cast<std::ptrdiff_t>(n));
      };
      if (!waitFor(game, reached, false, 60, "the lines said")) {
        std::printf("--- the last lines said by then\n");
        for (std::size_t k = want.size() > 5 ? want.size() - 5 : 0; k < want.size(); ++k) {
          std::printf("|%s\n", narrow(want[k]).c_str());
        }
        return 1;
      }
      if (i + 1 == v.stops.size()) {
        got = game.read();
        game.pressLast(v.stops[i].key);
      } else {
        game.press(v.stops[i].key);
      }
    }
    if (!waitExit(game, false)) {
      return 1;
    }
    const std::vector<std::wstring> said = wrapped(v.said);
    std::vector<std::wstring> rows = got.rows;
    while (!rows.empty() && rows.back().empty()) {
      rows.pop_back();
    }
    const bool tail =
        rows.size() <= said.size() && std::equal(rows.rbegin(), rows.rend(), said.rbegin());
    if (!tail) {
      print("the console showed", got);
      std::printf("--- the last lines said\n");
      for (std::size_t i = said.size() > 25 ? said.size() - 25 : 0; i < said.size(); ++i) {
        std::printf("|%s\n", narrow(said[i]).c_str());
      }
      return 1;
    }
    return 0;
  }
  if (name == "figures") {
    return figures(game, exe);
  }
  std::printf("no case %s\n", name.c_str());
  return 2;
}

}  // namespace

// The game's console, which the driver shares, closes when the game ends;
// the driver lives on to read its last screen.
BOOL WINAPI stayAlive(DWORD) {
  return TRUE;
}

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 2 && std::string(argv[1]) == "hold") {
    // The break keys the driver types are the game's, not the holder's.
    SetConsoleCtrlHandler(nullptr, TRUE);
    SetConsoleCtrlHandler(stayAlive, TRUE);
    Sleep(INFINITE);
  }
  SetConsoleCtrlHandler(stayAlive, TRUE);
  if (argc != 3) {
    std::printf("usage: conpty_driver CASE GAME.exe\n");
    return 2;
  }
  wchar_t exe[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, argv[2], -1, exe, MAX_PATH);
  const int status = runCase(argv[1], exe);
  std::printf("%s\n", status == 0 ? "passed" : "FAILED");
  // At once: the pseudoconsole's own threads are not waited for.
  ExitProcess(static_cast<UINT>(status));
}
