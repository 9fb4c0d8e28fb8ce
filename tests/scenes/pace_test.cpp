// A listener keeps pace with the game: a voice at espeak-ng's default rate
// says each line from the moment it is said, one after another, and the
// listener answers each prompt once it has been heard, pressing no key during
// pauses. The wait for a prompt's last line is its own screen's words plus
// what is left over from earlier screens; a prompt's screen may hold more
// words than a few seconds can say (the peace epilogue is half a minute of
// them), and every word shown is said, so what is held to 3 s is the part
// left over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/listener.h"
#include "support/roads.h"
#include "transcript/speaking_time.h"

namespace kradox::testing {
namespace {

constexpr double kMostBehind = 3.0;

struct Worst {
  double lag = 0;
  double behind = 0;
};

// Plays `road`, its pauses waiting for the voice at `wordsPerMinute` (0: the
// page's own pauses), and prints and returns the worst prompt.
Worst listenTo(const Road& road, double wordsPerMinute, bool holdToPace) {
  Game game;
  setUp(game, road);
  game.console.paceSpeech(wordsPerMinute);
  Listener listener(game);
  game.play();
  EXPECT_FALSE(listener.prompts().empty());
  Worst worst;
  for (const PromptHeard& p : listener.prompts()) {
    worst.lag = std::max(worst.lag, p.lag);
    worst.behind = std::max(worst.behind, p.behind);
    if (holdToPace) {
      EXPECT_LE(p.behind, kMostBehind) << "heard " << p.lag << " s after it appeared (" << p.behind
                                       << " s of it left from earlier screens), at " << p.shownAt
                                       << " s: \"" << p.lastLine << "\"";
    } else if (p.behind > kMostBehind) {
      std::printf("  %s: %.1f s behind (heard %.1f s after it appeared): \"%s\"\n", road.name,
                  p.behind, p.lag, p.lastLine.c_str());
    }
  }
  std::printf("worst prompt on %s%s: lag %.1f s, behind %.1f s\n", road.name,
              wordsPerMinute > 0 ? " (pauses paced)" : "", worst.lag, worst.behind);
  // The lines with their estimates, for bench/speech_lengths.py.
  if (const char* path = std::getenv("KRADOX_WRITE_SPEECH_ESTIMATES")) {
    std::ofstream out(path, std::ios::app);
    for (const std::string& line : listener.lines()) {
      if (!line.empty()) {
        out << transcript::speakingSeconds(line) << '\t' << line << '\n';
      }
    }
  }
  return worst;
}

class Pace : public ::testing::TestWithParam<Road> {};

// --screen-reader: the pauses wait for the voice, so the listener is never
// left behind.
TEST_P(Pace, WithPausesThatWaitForTheVoiceNoPromptIsHeardLate) {
  const Worst worst = listenTo(GetParam(), transcript::kDefaultWordsPerMinute, true);
  RecordProperty("worst_lag", std::to_string(worst.lag));
}

// The page shares its screen with sighted players, so its pauses keep their
// length: measured, and the prompts left late are named.
TEST_P(Pace, WithTheScreensOwnPausesTheLatePromptsAreNamed) {
  const Worst worst = listenTo(GetParam(), 0, false);
  RecordProperty("worst_lag", std::to_string(worst.lag));
  RecordProperty("worst_behind", std::to_string(worst.behind));
}

INSTANTIATE_TEST_SUITE_P(Game, Pace, ::testing::ValuesIn(roads()),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace kradox::testing
