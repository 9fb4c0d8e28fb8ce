// What the game says on whole roads, as a listener hears it: each road's
// transcript is kept in a fixture a person can read, and every word any of its
// screens shows is said while that screen stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/roads.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

std::string fixturePath(const Road& road) {
  return std::string(KRADOX_TRANSCRIPTS_DIR) + "/" + road.name + ".txt";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Transcripts : public ::testing::TestWithParam<Road> {};

TEST_P(Transcripts, SayTheRoadAsItsFixtureDoes) {
  const Road& road = GetParam();
  Game game;
  setUp(game, road);
  game.play();
  const std::string said = game.transcript();
  if (std::getenv("KRADOX_WRITE_TRANSCRIPTS") != nullptr) {
    std::ofstream(fixturePath(road), std::ios::binary) << said;
  }
  EXPECT_EQ(said, readFile(fixturePath(road)))
      << "to look at the difference: KRADOX_WRITE_TRANSCRIPTS=1, then git diff";
}

// Nothing is lost: at every wait, each word on the screen was said since the
// screen was last cleared (or, for a screen that scrolls, before).
TEST_P(Transcripts, SayEveryWordWhileItsScreenStands) {
  const Road& road = GetParam();
  Game game;
  setUp(game, road);
  int checked = 0;
  int words = 0;
  game.platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    const auto& log = game.platform.transcript();
    const auto& lines = log.lines();
    std::string thisScreen;
    for (std::size_t i = log.screenStart(); i < lines.size(); ++i) {
      thisScreen += lines[i] + "\n";
    }
    const std::string shown = screenText(b.screen);
    // The reply being typed is on the screen's cursor row; it is said when it ends.
    std::string rows;
    for (int r = 1; r <= console::Screen::kRows; ++r) {
      if (b.deadline || r != b.screen.row) {
        rows += trimmedRow(b.screen, r) + "\n";
      }
    }
    const std::set<std::string> shownWords = wordsOf(rows);
    words += static_cast<int>(shownWords.size());
    for (const std::string& word : shownWords) {
      EXPECT_NE(thisScreen.find(word), std::string::npos)
          << "\"" << word << "\" is shown but not said:\n"
          << shown << "\n--- said on this screen ---\n"
          << thisScreen;
    }
    ++checked;
  });
  game.play();
  EXPECT_GT(checked, 0);
  RecordProperty("screens", checked);
  RecordProperty("words", words);
}

// Pictures are described, never spelled out: every line is words, a
// description in brackets, the prompt's mark or a reply, and no line holds a
// piece of a figure.
TEST_P(Transcripts, SayNoArt) {
  const Road& road = GetParam();
  Game game;
  setUp(game, road);
  game.play();
  bool reply = false;  // the line after the mark is what the player typed
  for (const std::string& line : game.platform.transcript().lines()) {
    const bool mark = !line.empty() && line.front() == '?';
    if (reply || mark || line.empty()) {
      reply = mark;
      continue;
    }
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << "a line of art: \"" << line << "\"";
      EXPECT_FALSE(wordsOf(line).empty()) << "a line of art: \"" << line << "\"";
      continue;
    }
    EXPECT_FALSE(wordsOf(line).empty()) << "a line of art: \"" << line << "\"";
    for (const char* piece : {"\\", "|", "(1", "1)", "[8", "8]", "()", "_1_", "/ \\"}) {
      EXPECT_EQ(line.find(piece), std::string::npos) << "a piece of art: \"" << line << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Game, Transcripts, ::testing::ValuesIn(roads()),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace kradox::testing
