// A random player plays game after game in virtual time, each with a new
// game state, until the games have made the transitions asked for. Every game
// must stop at one of its six ends. The player's keys go in as the bytes a
// terminal sends, cut into reads and decoded by the real key decoder, and
// every screen comes out through the real renderer, new for each game as
// for each run of the program. Between games the heap bytes in use (the
// allocator's own count) are printed at 10k, 100k and 1M transitions and at
// the end; the soak fails if they ever exceed the first figure.
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/terminal_renderer.h"
#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/endings.h"
#include "script/runner.h"
#include "terminal/key_decoder.h"

namespace {

using namespace kradox;
using script::SceneId;

// Bytes the allocator has handed out and not had back, mapped blocks too.
std::size_t heapInUse() {
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
}

// glibc's per-thread cache keeps freed blocks back for reuse and counts them
// as in use; it fills up as the run meets new sizes, which would look like
// growth. The soak runs itself again without that cache, so that the count
// is exact (if that fails it runs on, and says so).
void withoutAllocatorCache(char** argv) {
  constexpr std::string_view kNoCache = "glibc.malloc.tcache_count=0";
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables != nullptr && std::strstr(tunables, kNoCache.data()) != nullptr) {
    return;
  }
  std::string value(kNoCache);
  if (tunables != nullptr && *tunables != 0) {
    value = std::string(tunables) + ":" + value;
  }
  ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
  ::execv("/proc/self/exe", argv);
  std::fputs("soak: could not run again without the allocator's cache\n", stderr);
}

// Kibibytes of the peak resident size; -1 where the system does not tell.
long peakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// The real terminal's two pure halves without a terminal: keys typed as a
// terminal's bytes, read back by the key decoder in pieces of any size, and
// screens turned into bytes by the renderer.
// Bytes that went through the terminal's halves, over all games.
struct ByteCounts {
  std::uint64_t in = 0;
  std::uint64_t out = 0;
};

class TerminalHalves {
 public:
  explicit TerminalHalves(ByteCounts& counts) : counts_(counts) {}

  // The presses the decoder makes of `bytes`, fed in random pieces; a held
  // lone Esc is taken as the key it is, as after the wait for more.
  std::vector<console::KeyPress> type(std::string_view bytes, std::mt19937& rng) {
    counts_.in += bytes.size();
    std::vector<console::KeyPress> presses;
    while (!bytes.empty()) {
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, bytes.size())(rng);
      decoder_.feed(bytes.substr(0, n));
      bytes.remove_prefix(n);
      take(presses);
    }
    while (decoder_.holdsPartial()) {
      decoder_.expire();
      take(presses);
    }
    return presses;
  }
  void show(const console::Screen& screen) { counts_.out += renderer_.frame(screen).size(); }

 private:
  void take(std::vector<console::KeyPress>& presses) {
    while (const auto e = decoder_.next()) {
      if (e->kind == terminal::InputEvent::Kind::Press) {
        presses.push_back(e->key);
      }
    }
  }

  terminal::KeyDecoder decoder_;
  ansi::TerminalRenderer renderer_;
  ByteCounts& counts_;
};

// The replies the player picks from: every letter a prompt offers, the
// hidden ones, the two names and a few that no prompt takes.
constexpr std::string_view kReplies[] = {
    "a", "b", "c", "d", "e",  "f",   "g",   "h",     "i",      "a",
    "b", "c", "",  "A", "ab", " a ", "x,y", "\"a\"", "a or b", "zzz",
};
constexpr std::string_view kNames[] = {"Soak", "", "Brudle", "Grand Master Kradox", "a"};

// Answers each prompt and each wait for a key at once, and now and then
// presses a key in the middle of a pause, which cuts it short and starts the
// next reply. Every key goes through the terminal's halves, and so does
// every screen.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}

  void play(console::VirtualPlatform& platform, TerminalHalves& terminal, bool naming) {
    terminal_ = &terminal;
    platform.onBlock(
        [this, &platform, naming = naming](const console::VirtualPlatform::Block& b) mutable {
          terminal_->show(b.screen);
          if (b.deadline) {
            if (pick(8) == 0) {
              const auto span = static_cast<std::uint32_t>(*b.deadline - b.now);
              const char key[] = {static_cast<char>(letter()), 0};
              for (const auto& press : terminal_->type(key, rng_)) {
                platform.pressAfter(pick(span + 1), press);
              }
            }
            return;
          }
          if (platform.pendingAnswers() > 0) {
            return;
          }
          std::string bytes;
          if (naming) {
            naming = false;
            // Most players give an ordinary name; a few the two special ones.
            const std::size_t n = pick(std::size(kNames) * 2);
            bytes = kNames[n < std::size(kNames) ? n : 0];
            if (pick(4) != 0) {  // most names end here; the rest run on into a reply
              platform.answerKeys(terminal_->type(bytes + "\r", rng_));
              return;
            }
          }
          // Half the time "a", which at the stay-or-go prompt is another
          // bout, so that games run long enough to reach ten wins.
          bytes += pick(2) == 0 ? "a" : kReplies[pick(std::size(kReplies))];
          // Now and then the cursor goes left and back, or a slip is rubbed
          // out, in the sequences a terminal sends for those keys.
          if (pick(4) == 0) {
            bytes += "\x1b[D\x1bOC";
          } else if (pick(8) == 0) {
            bytes = "q\x7f" + bytes;
          }
          platform.answerKeys(terminal_->type(bytes + "\r", rng_));
        });
  }

 private:
  std::uint32_t pick(std::size_t n) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
  }
  std::uint8_t letter() { return static_cast<std::uint8_t>('a' + pick(9)); }

  std::mt19937 rng_;
  TerminalHalves* terminal_ = nullptr;
};

struct Options {
  std::uint64_t transitions = 1'000'000;
  std::uint32_t seed = 1;
};

bool parse(int argc, char** argv, Options& o) {
  auto number = [](std::string_view text, auto& out) {
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), out);
    return err == std::errc{} && end == text.data() + text.size();
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      if (!number(argv[++i], o.seed))
        return false;
    } else if (!number(arg, o.transitions)) {
      return false;
    }
  }
  return o.transitions > 0;
}

struct GameResult {
  SceneId last = SceneId::End;
  bool ended = false;  // at one of the six ends
};

// One game, as a new run of the program: new terminal halves, platform,
// console, state and runner, all gone when it returns.
GameResult playGame(RandomPlayer& player, ByteCounts& bytes, std::uint64_t& transitions) {
  TerminalHalves terminal(bytes);
  console::VirtualPlatform platform;
  console::Generator generator;
  console::Console console(platform, generator);
  script::Runner runner(console, scenes::sceneTable());
  player.play(platform, terminal, true);
  GameResult result;
  runner.onScene([&](SceneId id) {
    result.last = id;
    ++transitions;
  });
  const script::Ending ending = runner.run();
  result.ended = ending == script::Ending::Scene &&
                 script::endReached(result.last, runner.state()) != script::GameEnd::None;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs("usage: kradox-soak [TRANSITIONS] [--seed N]\n", stderr);
    return 2;
  }
  withoutAllocatorCache(argv);
  // Printed first, so that the output's own buffer is in the first figure.
  std::printf("%12s %9s %15s %13s %14s %15s\n", "transitions", "games", "heap in use (B)",
              "peak RSS KiB", "key bytes in", "screen bytes out");
  std::fflush(stdout);

  ByteCounts bytes;
  RandomPlayer player(options.seed);
  std::uint64_t transitions = 0;
  std::uint64_t games = 0;
  std::uint64_t endsSeen[script::kSceneCount] = {};
  std::uint64_t checkpoint = 10'000;
  std::optional<std::size_t> firstHeap;
  bool failed = false;

  // Between games, where nothing of a game is left on the heap.
  auto report = [&] {
    const std::size_t heap = heapInUse();
    std::printf(
        "%12llu %9llu %15zu %13ld %14llu %15llu\n", static_cast<unsigned long long>(transitions),
        static_cast<unsigned long long>(games), heap, peakKiB(),
        static_cast<unsigned long long>(bytes.in), static_cast<unsigned long long>(bytes.out));
    std::fflush(stdout);
    if (!firstHeap) {
      firstHeap = heap;
    } else if (heap > *firstHeap) {
      std::fprintf(stderr, "soak: the heap in use grew from %zu to %zu bytes\n", *firstHeap, heap);
      failed = true;
    }
  };

  while (transitions < options.transitions && !failed) {
    const GameResult game = playGame(player, bytes, transitions);
    ++games;
    if (!game.ended) {
      const std::string_view name = script::sceneName(game.last);
      std::fprintf(stderr, "soak: game %llu stopped at %.*s without an end\n",
                   static_cast<unsigned long long>(games), static_cast<int>(name.size()),
                   name.data());
      failed = true;
    }
    ++endsSeen[static_cast<std::size_t>(game.last)];
    if (transitions >= checkpoint) {
      report();
      while (checkpoint <= transitions) {
        checkpoint *= 10;
      }
    }
  }
  std::printf("finished:\n");
  report();
  for (std::size_t i = 0; i < script::kSceneCount; ++i) {
    if (endsSeen[i] > 0) {
      const std::string_view name = script::sceneName(static_cast<SceneId>(i));
      std::printf("  %-16.*s %llu games\n", static_cast<int>(name.size()), name.data(),
                  static_cast<unsigned long long>(endsSeen[i]));
    }
  }
  return failed ? 1 : 0;
}
