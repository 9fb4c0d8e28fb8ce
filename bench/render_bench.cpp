// Bytes written to the terminal per flush and the CPU time to build them: the
// game's renderer (with its scroll search and without, with the repeat REP
// and without) side by side with ncurses and a full redraw, all against the
// ink bound, for the same sequences of screens (a game played in virtual
// time with fixed answers, twenty games of a random player, a reply refused
// again and again, and a reply typed and edited key by key). ncurses is used here only, to compare.
#include <benchmark/benchmark.h>
#include <ncursesw/curses.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// Every screen the console flushed while a game was played with `answers`
// (a flood of screens is cut at 4000).
std::vector<Screen> playedScreens(const std::string& answers) {
  console::VirtualPlatform platform;
  std::vector<Screen> screens;
  platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    screens.push_back(b.screen);
    if (screens.size() > 4000) {
      throw console::InputClosed{};
    }
  });
  platform.answer(answers);
  console::Generator generator;
  console::Console con(platform, generator);
  script::Runner runner(con, scenes::sceneTable());
  runner.run();
  return screens;
}

// A game played with a few answers (the welcome flood, the title, the
// get-ready flood, the prompts).
std::vector<Screen> gameScreens() {
  return playedScreens("Hero\na\na\na\na\na\na\na\na\na\na\nb\n");
}

// The screens of `games` games, one after the other on one terminal, each
// played by a random player in virtual time: a name (now and then one of
// the two special ones) and then replies, half of them "a" (another bout at
// the stay-or-go prompt) and the rest any letter a prompt may offer or one
// it refuses. Every game ends at one of its ends; a flood of screens is cut
// at 4000.
std::vector<Screen> randomRoads(int games, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  constexpr std::string_view kNames[] = {"Hero", "Brudle", "Grand Master Kradox", "Sir Robin"};
  constexpr std::string_view kReplies[] = {"b", "c", "d", "e", "f", "g", "h", "zzz"};
  std::vector<Screen> screens;
  for (int g = 0; g < games; ++g) {
    console::VirtualPlatform platform;
    bool naming = true;
    std::size_t count = 0;
    platform.onBlock([&](const console::VirtualPlatform::Block& b) {
      screens.push_back(b.screen);
      if (++count > 4000) {
        throw console::InputClosed{};
      }
      if (b.deadline || platform.pendingAnswers() > 0) {
        return;
      }
      std::string reply;
      if (naming) {
        naming = false;
        reply = kNames[pick(8) < 6 ? 0 : pick(std::size(kNames))];
      } else {
        reply = pick(2) == 0 ? "a" : kReplies[pick(std::size(kReplies))];
      }
      platform.answer(reply + "\n");
    });
    console::Generator generator;
    console::Console con(platform, generator);
    script::Runner runner(con, scenes::sceneTable());
    runner.run();
  }
  return screens;
}

// A reply refused again and again at the first prompt of a bout: each
// "Redo from start" and prompt scroll the rows above up, a few at a time.
std::vector<Screen> redoScreens() {
  std::string answers = "Hero\n";
  for (int i = 0; i < 40; ++i) {
    answers += "a,b\n";
  }
  return playedScreens(answers + "b\n");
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
  long inkBound = 0;
  long ours = 0;
  long withRepeat = 0;  // ours with REP for runs of one ASCII glyph
  long repeats = 0;     // the REP sequences in those bytes
  long ncurses = 0;
  long ncursesRepeats = 0;  // ncurses sends REP too where terminfo has it
  long full = 0;
  double worstFlush = 0;  // the largest ratio of our bytes to the bound in one flush
};

// With KRADOX_BENCH_VERBOSE set, each flush over 1.2 times its bound (and 8
// bytes over it) is printed, byte by byte.

// The ink bound: the glyphs of the non-blank cells that still differ once
// the shown rows 1 to 24 are scrolled by the best shift, with scrolling,
// erases and cursor moves free. It is the least under the renderer's own
// moves, which write every changed cell's glyph; it is no bound for a
// terminal that can be told to repeat a glyph (REP) or to insert and
// delete characters (ICH, DCH): those send less.
long inkBound(const Screen& before, const Screen& after, bool first) {
  const auto shown = [](std::uint8_t b) { return b == 0 ? std::uint8_t{' '} : b; };
  long best = -1;
  for (int shift = 0; shift < (first ? 1 : Screen::kScrollBottom); ++shift) {
    long bytes = 0;
    for (int r = 1; r <= Screen::kRows; ++r) {
      const int from = r <= Screen::kScrollBottom ? r + shift : r;
      for (int c = 1; c <= Screen::kCols; ++c) {
        const std::uint8_t want = shown(after.at(r, c));
        const std::uint8_t was = from <= Screen::kScrollBottom || r > Screen::kScrollBottom
                                     ? shown(before.at(from, c))
                                     : std::uint8_t{' '};
        if (want != ' ' && (first || want != was)) {
          bytes += static_cast<long>(ansi::cp437Glyph(want).size());
        }
      }
    }
    if (best < 0 || bytes < best) {
      best = bytes;
    }
  }
  return best;
}

// The REP sequences in `bytes`: CSI, digits, b.
long repeatsIn(const std::string& bytes) {
  long n = 0;
  for (std::size_t i = bytes.find("\x1b["); i != std::string::npos;
       i = bytes.find("\x1b[", i + 2)) {
    std::size_t j = i + 2;
    while (j < bytes.size() && bytes[j] >= '0' && bytes[j] <= '9') {
      ++j;
    }
    n += j < bytes.size() && bytes[j] == 'b' ? 1 : 0;
  }
  return n;
}

// The bytes ncurses writes for each screen, drawn row by row with the
// same glyphs, on an 80 by 25 xterm.
long ncursesBytes(const std::vector<Screen>& screens, long& repeats) {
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
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::rewind(out);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), out));
  repeats = repeatsIn(bytes);
  delscreen(scr);
  std::fclose(out);
  std::fclose(in);
  return static_cast<long>(st.st_size);
}

// CUP: the cursor to row `row`, column `col`, a 1 left out where it may be.
std::string moveTo(int row, int col) {
  std::string out = "\x1b[";
  if (row != 1 || col != 1) {
    out += std::to_string(row);
  }
  if (col != 1) {
    out += ';';
    out += std::to_string(col);
  }
  out += 'H';
  return out;
}

// Every cell of every row written again, a cursor move to each row, and the
// cursor placed and shown while a reply is typed: what a first, naive
// terminal does.
std::string fullRedraw(const Screen& s) {
  std::string out = "\x1b[?25l";
  for (int r = 1; r <= Screen::kRows; ++r) {
    out += moveTo(r, 1);
    for (int c = 1; c <= Screen::kCols; ++c) {
      out += ansi::cp437Glyph(s.at(r, c));
    }
  }
  if (s.cursorShape != console::CursorShape::Hidden) {
    out += moveTo(s.row, s.visibleCol()) + "\x1b[?25h";
  }
  return out;
}

Figures measure(const std::vector<Screen>& screens, bool search) {
  Figures f;
  ansi::TerminalRenderer renderer;
  renderer.searchScrolls(search);
  ansi::TerminalRenderer repeating({.repeat = true});
  repeating.searchScrolls(search);
  Screen before;
  bool first = true;
  for (const Screen& s : screens) {
    ++f.frames;
    const long bound = inkBound(before, s, first);
    const std::string bytes = renderer.frame(s);
    const long ours = static_cast<long>(bytes.size());
    f.inkBound += bound;
    f.ours += ours;
    const std::string rep = repeating.frame(s);
    f.withRepeat += static_cast<long>(rep.size());
    f.repeats += repeatsIn(rep);
    if (std::getenv("KRADOX_BENCH_VERBOSE") != nullptr &&
        static_cast<double>(ours) > 1.2 * static_cast<double>(bound) && ours > bound + 8) {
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
  f.ncurses = ncursesBytes(screens, f.ncursesRepeats);
  return f;
}

void report(benchmark::State& state, const Figures& f) {
  const auto per = [&](long n) { return static_cast<double>(n) / static_cast<double>(f.inkBound); };
  state.counters["frames"] = static_cast<double>(f.frames);
  state.counters["ink_bound"] = static_cast<double>(f.inkBound);
  state.counters["ours"] = static_cast<double>(f.ours);
  state.counters["ours_rep"] = static_cast<double>(f.withRepeat);
  state.counters["reps"] = static_cast<double>(f.repeats);
  state.counters["ncurses_reps"] = static_cast<double>(f.ncursesRepeats);
  state.counters["rep_saves"] =
      1.0 - static_cast<double>(f.withRepeat) / static_cast<double>(f.ours);
  state.counters["ncurses"] = static_cast<double>(f.ncurses);
  state.counters["full_redraw"] = static_cast<double>(f.full);
  state.counters["ours_per_bound"] = per(f.ours);
  state.counters["ncurses_per_bound"] = per(f.ncurses);
  state.counters["full_per_bound"] = per(f.full);
  state.counters["worst_flush_per_bound"] = f.worstFlush;
  // CPU time per frame, shown in seconds (e.g. 4.1u is 4.1 microseconds).
  state.counters["cpu_per_frame"] = benchmark::Counter(
      static_cast<double>(f.frames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The time to build every flush of the sequence, with the byte figures as
// counters; argument 1: the scroll search on, 0: off.
void renderSequence(benchmark::State& state, const std::vector<Screen>& screens) {
  const bool search = state.range(0) != 0;
  const Figures f = measure(screens, search);
  for (auto _ : state) {
    ansi::TerminalRenderer renderer;
    renderer.searchScrolls(search);
    std::size_t bytes = 0;
    for (const Screen& s : screens) {
      bytes += renderer.frame(s).size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(screens.size()));
  report(state, f);
}

// The sequences, each made the first time it is measured.
struct Sequence {
  const char* name;
  std::vector<Screen> (*make)();
};
constexpr Sequence kSequences[] = {
    {"BM_BytesPerFlush_Game", gameScreens},
    {"BM_BytesPerFlush_RandomRoads", [] { return randomRoads(20, 1); }},
    {"BM_BytesPerFlush_RedoFromStart", redoScreens},
    {"BM_BytesPerFlush_TypingAReply", typingScreens},
};

}  // namespace

int main(int argc, char** argv) {
  for (const Sequence& sequence : kSequences) {
    auto screens = std::make_shared<std::optional<std::vector<Screen>>>();
    benchmark::RegisterBenchmark(sequence.name,
                                 [screens, make = sequence.make](benchmark::State& state) {
                                   if (!*screens) {
                                     *screens = make();
                                   }
                                   renderSequence(state, **screens);
                                 })
        ->ArgName("search")
        ->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
