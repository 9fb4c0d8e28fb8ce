// A random player plays game after game in virtual time, each with a new
// game state, until the games have made the transitions asked for. Every game
// must stop at one of its six ends; the peak memory is printed as it goes and,
// with --flat, must not grow past the first figure by more than the slack.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/endings.h"
#include "script/runner.h"

namespace {

using namespace kradox;
using script::SceneId;

// Kibibytes from a line of /proc/self/status ("VmHWM:" the peak resident
// size, "VmRSS:" the current one); -1 where the system does not tell.
long statusKiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::stol(line.substr(field.size()));
    }
  }
  return -1;
}

// The replies the player picks from: every letter a prompt offers, the
// hidden ones, the two names and a few that no prompt takes.
constexpr std::string_view kReplies[] = {
    "a", "b", "c", "d", "e",  "f",   "g",   "h",     "i",      "a",
    "b", "c", "",  "A", "ab", " a ", "x,y", "\"a\"", "a or b", "zzz",
};
constexpr std::string_view kNames[] = {"Soak", "", "Brudle", "Grand Master Kradox", "a"};

// Answers each prompt and each wait for a key at once, and now and then
// presses a key in the middle of a pause, which cuts it short and starts the
// next reply.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}

  void play(console::VirtualPlatform& platform, bool naming) {
    platform.onBlock(
        [this, &platform, naming = naming](const console::VirtualPlatform::Block& b) mutable {
          if (b.deadline) {
            if (pick(8) == 0) {
              const auto span = static_cast<std::uint32_t>(*b.deadline - b.now);
              platform.pressAfter(pick(span + 1), console::KeyPress::character(letter()));
            }
            return;
          }
          if (platform.pendingAnswers() > 0) {
            return;
          }
          if (naming) {
            naming = false;
            // Most players give an ordinary name; a few the two special ones.
            const std::size_t n = pick(std::size(kNames) * 2);
            platform.answer(kNames[n < std::size(kNames) ? n : 0]);
            if (pick(4) != 0) {  // most names end here; the rest run on into a reply
              platform.answer("\n");
              return;
            }
          }
          // Half the time "a", which at the stay-or-go prompt is another
          // bout, so that games run long enough to reach ten wins.
          platform.answer(pick(2) == 0 ? "a" : kReplies[pick(std::size(kReplies))]);
          platform.answer("\n");
        });
  }

 private:
  std::uint32_t pick(std::size_t n) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
  }
  std::uint8_t letter() { return static_cast<std::uint8_t>('a' + pick(9)); }

  std::mt19937 rng_;
};

struct Options {
  std::uint64_t transitions = 1'000'000;
  std::uint32_t seed = 1;
  long flatSlackKiB = -1;  // no check unless asked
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
    } else if (arg == "--flat" && i + 1 < argc) {
      if (!number(argv[++i], o.flatSlackKiB))
        return false;
    } else if (!number(arg, o.transitions)) {
      return false;
    }
  }
  return o.transitions > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs("usage: kradox-soak [TRANSITIONS] [--seed N] [--flat SLACK_KIB]\n", stderr);
    return 2;
  }

  RandomPlayer player(options.seed);
  std::uint64_t transitions = 0;
  std::uint64_t games = 0;
  std::uint64_t endsSeen[script::kSceneCount] = {};
  std::uint64_t checkpoint = 10'000;
  long firstPeak = -1;
  bool failed = false;

  auto report = [&] {
    const long peak = statusKiB("VmHWM:");
    std::printf("%10llu transitions  %8llu games  peak RSS %6ld KiB  RSS %6ld KiB\n",
                static_cast<unsigned long long>(transitions),
                static_cast<unsigned long long>(games), peak, statusKiB("VmRSS:"));
    std::fflush(stdout);
    if (firstPeak < 0) {
      firstPeak = peak;
    } else if (options.flatSlackKiB >= 0 && peak > firstPeak + options.flatSlackKiB) {
      std::fprintf(stderr, "soak: the peak grew from %ld to %ld KiB\n", firstPeak, peak);
      failed = true;
    }
  };

  while (transitions < options.transitions && !failed) {
    // A new game: new platform, console, state and runner, as a new run of the program.
    console::VirtualPlatform platform;
    console::Generator generator;
    console::Console console(platform, generator);
    script::Runner runner(console, scenes::sceneTable());
    player.play(platform, true);
    SceneId last = SceneId::End;
    runner.onScene([&](SceneId id) {
      last = id;
      if (++transitions == checkpoint) {
        report();
        checkpoint *= 10;
      }
    });
    const script::Ending ending = runner.run();
    ++games;
    if (ending != script::Ending::Scene ||
        script::endReached(last, runner.state()) == script::GameEnd::None) {
      const std::string_view name = script::sceneName(last);
      std::fprintf(stderr, "soak: game %llu stopped at %.*s without an end\n",
                   static_cast<unsigned long long>(games), static_cast<int>(name.size()),
                   name.data());
      failed = true;
    }
    ++endsSeen[static_cast<std::size_t>(last)];
  }
  std::printf("finished: ");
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
