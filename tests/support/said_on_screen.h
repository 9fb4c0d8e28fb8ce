#pragma once
// What is said over a screen stands on that screen: the lines a frame says for
// its captions are the captions it shows, word for word and in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// Keeps `bench` checking, at every block, that each line said on the screen
// now shown (its words, in order) stands in the screen's rows read left to
// right, top to bottom; picture descriptions are not on the screen and are
// left out. Replaces any hook `recordBlocks` set. Returns how many lines it
// will have checked, counted as the bench blocks.
inline std::shared_ptr<int> checkSaidLinesStandOnScreen(SceneBench& bench) {
  auto checked = std::make_shared<int>(0);
  bench.platform.onBlock([&bench, checked](const console::VirtualPlatform::Block& b) {
    std::string shown = screenText(b.screen);
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    const auto& log = bench.platform.transcript();
    const auto& lines = log.lines();
    for (std::size_t i = log.screenStart(); i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.empty() || line.front() == '[') {
        continue;
      }
      std::istringstream words(line);
      std::string word;
      std::size_t at = 0;
      while (words >> word) {
        at = shown.find(word, at);
        ASSERT_NE(at, std::string::npos)
            << "\"" << line << "\" is said but \"" << word << "\" does not follow on:\n"
            << screenText(b.screen);
        at += word.size();
      }
      ++*checked;
    }
  });
  return checked;
}

}  // namespace kradox::testing
