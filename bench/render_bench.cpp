// Bytes written to the terminal per flush, against the cells that changed:
// the game's renderer side by side with ncurses and with a full redraw, for
// the same sequence of screens (a game played in virtual time, and a reply
// typed and edited key by key). ncurses is used here only, to compare.
#include <benchmark/benchmark.h>
#include <ncursesw/curses.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "ansi/terminal_renderer.h"
#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace {

using namespace kradox;
using console::Screen;

// Every screen the console flushed while a game was played with a few
// answers (the welcome flood, the title, the get-ready flood, the prompts).
std::vector<Screen> gameScreens() {
  console::VirtualPlatform platform;
  std::vector<Screen> screens;
  platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    screens.push_back(b.screen);
    if (screens.size() > 4000) {
      throw console::InputClosed{};
    }
  });
  platform.answer("Hero\na\na\na\na\na\na\na\na\na\na\nb\n");
  console::Generator generator;
  console::Console con(platform, generator);
  script::Runner runner(con, scenes::sceneTable());
  runner.run();
  return screens;
}

// A reply typed, moved through and edited a key at a time.
std::vector<Screen> typingScreens() {
  console::VirtualPlatform platform;
  std::vector<Screen> screens;
  platform.onBlock([&](const console::VirtualPlatform::Block& b) { screens.push_back(b.screen); });
  std::vector<console::KeyPress> keys = console::keysFor("Sir Lancelot of the lake");
  for (int i = 0; i < 10; ++i) {
    keys.push_back(console::KeyPress::of(console::Key::Left));
  }
  keys.push_back(console::KeyPress::of(console::Key::Insert));
  for (const auto& k : console::keysFor("brave ")) {
    keys.push_back(k);
  }
  for (int i = 0; i < 5; ++i) {
    keys.push_back(console::KeyPress::of(console::Key::Backspace));
  }
  keys.push_back(console::KeyPress::of(console::Key::Enter));
  platform.answerKeys(keys);
  console::Generator generator;
  console::Console con(platform, generator);
  con.clear();
  con.printLine("WHAT IS YOUR NAME STRANGER?");
  con.readReply();
  return screens;
}

struct Figures {
  long frames = 0;
  long changed = 0;
  long lowerBound = 0;
  long ours = 0;
  long ncurses = 0;
  long full = 0;
  double worstFlush = 0;  // the largest ratio of our bytes to the bound in one flush
};

// With KRADOX_BENCH_VERBOSE set, each flush over 1.2 times its bound is
// printed, byte by byte.

// One byte per changed cell, plus the shortest cursor move (three bytes)
// wherever a run of changed cells does not start where the last one ended,
// plus one move for the reply cursor when it is not already there.
long lowerBound(const Screen& before, const Screen& after, bool first) {
  long bytes = 0;
  int atRow = 0;
  int atCol = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (first || before.at(r, c) != after.at(r, c)) {
        if (r != atRow || c != atCol) {
          bytes += 3;
        }
        bytes += 1;
        atRow = r;
        atCol = c + 1;
      }
    }
  }
  if (after.cursorShape != console::CursorShape::Hidden &&
      (after.row != atRow || after.visibleCol() != atCol)) {
    bytes += 3;
  }
  return bytes;
}

long changedCells(const Screen& before, const Screen& after, bool first) {
  long n = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      n += (first || before.at(r, c) != after.at(r, c)) ? 1 : 0;
    }
  }
  return n;
}

// The bytes ncurses writes for each screen, drawn row by row with the
// same glyphs, on an 80 by 25 xterm.
long ncursesBytes(const std::vector<Screen>& screens) {
  std::setlocale(LC_ALL, "C.UTF-8");
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* scr = newterm("xterm-256color", out, in);
  set_term(scr);
  resizeterm(Screen::kRows, Screen::kCols);
  noecho();
  for (const Screen& s : screens) {
    for (int r = 1; r <= Screen::kRows; ++r) {
      std::string row;
      for (int c = 1; c <= Screen::kCols; ++c) {
        row += ansi::cp437Glyph(s.at(r, c));
      }
      // The last cell of the last row is left out: curses cannot write it
      // without scrolling, and the game never writes row 25.
      mvaddnstr(r - 1, 0, row.c_str(), -1);
    }
    if (s.cursorShape != console::CursorShape::Hidden) {
      curs_set(1);
      move(s.row - 1, s.visibleCol() - 1);
    } else {
      curs_set(0);
    }
    refresh();
  }
  endwin();
  std::fflush(out);
  struct stat st {};
  fstat(fileno(out), &st);
  delscreen(scr);
  std::fclose(out);
  std::fclose(in);
  return static_cast<long>(st.st_size);
}

// Every cell of every row written again, a cursor move to each row, and the
// cursor placed and shown while a reply is typed: what a first, naive
// terminal does.
std::string fullRedraw(const Screen& s) {
  std::string out = "\x1b[?25l";
  for (int r = 1; r <= Screen::kRows; ++r) {
    out += ansi::TerminalRenderer::moveTo(r, 1);
    for (int c = 1; c <= Screen::kCols; ++c) {
      out += ansi::cp437Glyph(s.at(r, c));
    }
  }
  if (s.cursorShape != console::CursorShape::Hidden) {
    out += ansi::TerminalRenderer::moveTo(s.row, s.visibleCol()) + "\x1b[?25h";
  }
  return out;
}

Figures measure(const std::vector<Screen>& screens) {
  Figures f;
  ansi::TerminalRenderer renderer;
  Screen before;
  bool first = true;
  for (const Screen& s : screens) {
    ++f.frames;
    f.changed += changedCells(before, s, first);
    const long bound = lowerBound(before, s, first);
    const std::string bytes = renderer.frame(s);
    const long ours = static_cast<long>(bytes.size());
    f.lowerBound += bound;
    f.ours += ours;
    if (bound > 0 && std::getenv("KRADOX_BENCH_VERBOSE") != nullptr &&
        static_cast<double>(ours) > 1.2 * static_cast<double>(bound)) {
      std::fprintf(stderr, "flush %ld: %ld bytes, bound %ld:", f.frames, ours, bound);
      for (const char ch : bytes) {
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(ch));
      }
      std::fprintf(stderr, "\n");
    }
    if (bound > 0) {
      f.worstFlush = std::max(f.worstFlush, static_cast<double>(ours) / static_cast<double>(bound));
    }
    f.full += static_cast<long>(fullRedraw(s).size());
    before = s;
    first = false;
  }
  f.ncurses = ncursesBytes(screens);
  return f;
}

void report(benchmark::State& state, const Figures& f) {
  state.counters["frames"] = static_cast<double>(f.frames);
  state.counters["changed_cells"] = static_cast<double>(f.changed);
  state.counters["lower_bound"] = static_cast<double>(f.lowerBound);
  state.counters["ours"] = static_cast<double>(f.ours);
  state.counters["ours_per_bound"] =
      static_cast<double>(f.ours) / static_cast<double>(f.lowerBound);
  state.counters["worst_flush_per_bound"] = f.worstFlush;
  state.counters["ncurses"] = static_cast<double>(f.ncurses);
  state.counters["full_redraw"] = static_cast<double>(f.full);
}

// The time to build each flush, with the byte figures as counters.
void renderSequence(benchmark::State& state, const std::vector<Screen>& screens) {
  const Figures f = measure(screens);
  for (auto _ : state) {
    ansi::TerminalRenderer renderer;
    std::size_t bytes = 0;
    for (const Screen& s : screens) {
      bytes += renderer.frame(s).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(screens.size()));
  report(state, f);
}

void BM_BytesPerFlush_Game(benchmark::State& state) {
  static const std::vector<Screen> screens = gameScreens();
  renderSequence(state, screens);
}
BENCHMARK(BM_BytesPerFlush_Game)->Unit(benchmark::kMicrosecond);

void BM_BytesPerFlush_TypingAReply(benchmark::State& state) {
  static const std::vector<Screen> screens = typingScreens();
  renderSequence(state, screens);
}
BENCHMARK(BM_BytesPerFlush_TypingAReply)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
