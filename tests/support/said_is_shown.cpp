#include "support/said_is_shown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "support/game_harness.h"
#include "transcript/speakable.h"

namespace kradox::testing {

namespace {

// A flood is said as its text once and its count in brackets: the count is
// not on the screen.
std::string_view withoutCount(std::string_view line) {
  const std::size_t count = line.rfind(" [");
  if (count != std::string_view::npos && line.back() == ']') {
    return line.substr(0, count);
  }
  return line;
}

}  // namespace

SaidIsShown::SaidIsShown(console::VirtualPlatform& platform) : platform_(platform) {
  platform.watchBlocks([this](const console::VirtualPlatform::Block& b) { check(b.screen); });
}

void SaidIsShown::check(const console::Screen& screen) {
  // The rows as a voice says them (a menu's "(a)" is "a: "), one after another.
  std::string shown;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    shown += transcript::speakable(trimmedRow(screen, r));
    shown += ' ';
  }
  const auto& log = platform_.transcript();
  const auto& lines = log.lines();
  for (std::size_t i = std::max(next_, log.screenStart()); i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line.front() == '[') {
      continue;
    }
    std::istringstream words{std::string(withoutCount(line))};
    std::string word;
    std::size_t at = 0;
    while (words >> word) {
      at = shown.find(word, at);
      if (at == std::string::npos) {
        ADD_FAILURE() << "\"" << line << "\" is said but \"" << word
                      << "\" is not shown after what comes before it:\n"
                      << screenText(screen);
        break;
      }
      at += word.size();
    }
    ++checked_;
  }
  next_ = lines.size();
}

}  // namespace kradox::testing
