/*
 * Pairs each screen a scene blocks on with the transcript lines heard since that screen began,
 * then checks the pair both ways: a heard line must stand on some row, and a shown word must occur
 * in what was heard. `listen` gathers the pairs and `expectHeardAsShown` judges one at a time.
 */
#include "support/transcript_checks.h"

#include <gtest/gtest.h>

#include <cctype>

#include "transcript/speakable.h"

namespace kradox::testing {

// Runs `scene` on `b` and notes what was heard at each block and at the end.
std::vector<Heard> listen(SceneBench& b, script::SceneFn scene) {
  std::vector<Heard> heard;
  auto note = [&](const console::Screen& screen) {
    const auto& log = b.platform.transcript();
    const auto from = log.lines().begin() + static_cast<std::ptrdiff_t>(log.screenStart());
    heard.push_back({screen, {from, log.lines().end()}});
  };
  b.platform.onBlock([&](const console::VirtualPlatform::Block& block) { note(block.screen); });
  b.run(scene);
  // What the scene draws or says after its last block reaches no hook, so the end is noted by
  // hand.
  note(b.console.screen());
  return heard;
}

// The words of a text: runs of two or more letters.
std::set<std::string> wordsOf(std::string_view text) {
  std::set<std::string> words;
  std::string word;
  // The added blank closes a word that runs to the end of the text, which would otherwise never be
  // inserted.
  for (const char c : std::string(text) + " ") {
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      word += c;
    } else {
      if (word.size() >= 2) {
        words.insert(word);
      }
      word.clear();
    }
  }
  return words;
}

void expectHeardAsShown(const Heard& h, bool described) {
  if (described) {
    ASSERT_FALSE(h.said.empty()) << screenText(h.screen);
    const std::string& picture = h.said.front();
    ASSERT_GE(picture.size(), 2u);
    EXPECT_EQ(picture.front(), '[') << picture;
    EXPECT_EQ(picture.back(), ']') << picture;
    EXPECT_LE(picture.size(), 72u) << picture;  // under about 70 letters, brackets aside
    EXPECT_NE(picture[picture.size() - 2], '.') << picture;
  }
  std::string heardWords;
  for (std::size_t i = described ? 1 : 0; i < h.said.size(); ++i) {
    const std::string& line = h.said[i];
    EXPECT_NE(line.front(), '[') << "a second picture: " << line;
    bool stands = false;
    for (int r = 1; r <= console::Screen::kRows; ++r) {
      stands =
          stands || transcript::speakable(trimmedRow(h.screen, r)).find(line) != std::string::npos;
    }
    EXPECT_TRUE(stands) << "\"" << line << "\" is heard but not shown:\n" << screenText(h.screen);
    heardWords += line + "\n";
  }
  for (const std::string& word : wordsOf(screenText(h.screen))) {
    // This is a substring search, so a shown "he" also passes when only "the" was heard. The
    // newline after each line keeps two lines from joining into a word.
    EXPECT_NE(heardWords.find(word), std::string::npos)
        << "\"" << word << "\" is shown but not heard:\n"
        << screenText(h.screen);
  }
}

}  // namespace kradox::testing
