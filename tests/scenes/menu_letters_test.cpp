// Every menu of the game, as the transcript says it, has its letters said as
// letters: espeak-ng (Orca's and Speakup's voice on Debian) names each one,
// where "(a)go right" was read with the article.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/roads.h"

namespace kradox::testing {
namespace {

// The lines of every road that offer letters to choose from.
std::set<std::string> menuLines() {
  std::set<std::string> menus;
  const std::regex letter("(^| )[a-z]: ");
  for (const Road& road : roads()) {
    Game game;
    setUp(game, road);
    game.play();
    for (const std::string& line : game.platform.transcript().lines()) {
      EXPECT_FALSE(std::regex_search(line, std::regex("\\([a-z]\\)")))
          << "a menu letter in brackets: " << line;
      if (std::regex_search(line, letter)) {
        menus.insert(line);
      }
    }
  }
  return menus;
}

// espeak-ng's phonemes for `text`, one clause a line, or none when it cannot run.
std::optional<std::string> phonemes(const std::string& text) {
  char path[] = "/tmp/kradox-menu-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    return std::nullopt;
  }
  close(fd);
  std::ofstream(path) << text << '\n';
  const std::string command = std::string("espeak-ng -q -x -f ") + path + " 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  std::string said;
  if (out != nullptr) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
      said += buffer;
    }
  }
  const int status = out != nullptr ? pclose(out) : -1;
  unlink(path);
  if (status != 0) {
    return std::nullopt;
  }
  return said;
}

TEST(MenuLetters, EveryMenuLetterIsSaidAsTheLettersName) {
  if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "espeak-ng is not installed (bash .ci/install-deps installs it)";
  }
  // The letters' names as espeak-ng 1.51 spells them, stress marks aside.
  const std::map<char, std::string> names = {
      {'a', "eI"}, {'b', "bi:"},  {'c', "si:"},  {'d', "di:"}, {'e', "i:"},
      {'f', "Ef"}, {'g', "dZi:"}, {'h', "eItS"}, {'i', "aI"},  {'x', "Eks"},
  };
  const std::set<std::string> menus = menuLines();
  ASSERT_GE(menus.size(), 10u);
  int letters = 0;
  for (const std::string& menu : menus) {
    const std::optional<std::string> said = phonemes(menu);
    ASSERT_TRUE(said.has_value()) << "espeak-ng failed on: " << menu;
    // A letter followed by its colon ends a clause: its name is the clause's last word.
    std::vector<std::string> clauseEnds;
    std::istringstream clauses(*said);
    for (std::string clause; std::getline(clauses, clause);) {
      std::istringstream words(clause);
      std::string word;
      std::string last;
      while (words >> word) {
        last = word;
      }
      std::erase_if(last, [](char c) { return c == '\'' || c == ','; });
      clauseEnds.push_back(last);
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i + 2 < menu.size() + 1; ++i) {
      const bool letterStarts = i == 0 || menu[i - 1] == ' ';
      if (!letterStarts || menu.compare(i + 1, 2, ": ") != 0 || names.count(menu[i]) == 0) {
        continue;
      }
      const std::string& name = names.at(menu[i]);
      while (at < clauseEnds.size() && clauseEnds[at] != name) {
        ++at;
      }
      EXPECT_LT(at, clauseEnds.size())
          << "\"" << menu[i] << "\" is not said as its name in \"" << menu << "\": " << *said;
      ++at;
      ++letters;
    }
  }
  EXPECT_GE(letters, 30);  // every menu's letters were looked at
}

}  // namespace
}  // namespace kradox::testing
