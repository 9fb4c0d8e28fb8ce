// A listener keeps pace with the game: on every road, each prompt has been
// heard to its last line within a few seconds of its appearing, by a voice at
// espeak-ng's default rate and a listener who presses no key during pauses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/listener.h"
#include "support/roads.h"

namespace kradox::testing {
namespace {

constexpr double kMostLag = 3.0;

class Pace : public ::testing::TestWithParam<Road> {};

TEST_P(Pace, EveryPromptIsHeardSoonAfterItAppears) {
  const Road& road = GetParam();
  Game game;
  setUp(game, road);
  Listener listener(game);
  game.play();
  ASSERT_FALSE(listener.prompts().empty());
  double worst = 0;
  for (const PromptHeard& p : listener.prompts()) {
    worst = std::max(worst, p.lag);
    EXPECT_LE(p.lag, kMostLag) << "heard " << p.lag << " s after it appeared, at "
                               << p.shownAt << " s: \"" << p.lastLine << "\"";
  }
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f", worst);
  RecordProperty("worst_lag_seconds", figure);
  std::printf("worst prompt lag on %s: %s s\n", road.name, figure);
  // The lines with their estimates, for bench/speech_lengths.py.
  if (const char* path = std::getenv("KRADOX_WRITE_SPEECH_ESTIMATES")) {
    std::ofstream out(path, std::ios::app);
    for (const std::string& line : listener.lines()) {
      if (!line.empty()) {
        out << speakingSeconds(line) << '\t' << line << '\n';
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Game, Pace, ::testing::ValuesIn(roads()),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace kradox::testing
