#include "ansi/terminal_names.h"

#include <gtest/gtest.h>

namespace kradox::ansi {
namespace {

TEST(TerminalNames, TheRepeatOnlyWhereTheNameIsKnownForIt) {
  struct Case {
    const char* term;
    bool repeats;
  };
  const Case cases[] = {
      {"xterm-256color", true},
      {"xterm-kitty", true},
      {"vte-256color", true},
      {"tmux-256color", true},  // tmux carries it out, though its entry does not say so
      {"linux", false},
      {"screen-256color", false},  // GNU screen, or a tmux that cannot be told from it
      {"xterm-color", false},      // an old xterm's entry
      {"rxvt-unicode-256color", false},
      {"st-256color", false},
      {"dumb", false},
      {"", false},
      {"xterm-256color-x", false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(knownToRepeat(k.term), k.repeats) << k.term;
  }
}

}  // namespace
}  // namespace kradox::ansi
