#include "ansi/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ansi/terminal_model.h"

namespace kradox::ansi {
namespace {

// Byte 0x00 shows as a blank.
std::uint8_t shownAs(std::uint8_t b) {
  return b == 0 ? ' ' : b;
}

void expectShows(const TerminalModel& term, const Screen& screen, int rows) {
  ASSERT_FALSE(term.fault()) << *term.fault();
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      ASSERT_EQ(term.at(r, c), shownAs(screen.at(r, c))) << "row " << r << " column " << c;
    }
  }
  const bool typing = screen.cursorShape != CursorShape::Hidden;
  EXPECT_EQ(term.cursorShown(), typing);
  if (typing) {
    EXPECT_EQ(term.row(), screen.row);
    EXPECT_EQ(term.col(), screen.visibleCol());
  }
}

// Screens that change a little or a lot, with every byte value, the
// cursor anywhere (the pending wrap too) and every shape.
class ScreenChurn {
 public:
  explicit ScreenChurn(unsigned seed) : rng_(seed) {}
  Screen next(int rows) {
    if (pick(0, 3) == 0) {
      for (int k = pick(1, 30); k > 0; --k) {
        screen_.scrollUp();
      }
    }
    const int edits = pick(0, 4) == 0 ? 2000 : pick(0, 30);
    for (int i = 0; i < edits; ++i) {
      screen_.put(pick(1, rows), pick(1, Screen::kCols), static_cast<std::uint8_t>(pick(0, 255)));
    }
    // Runs of one byte, as rules, floods and padding make them, some of
    // them over cells that show that byte already.
    for (int runs = pick(0, 3); runs > 0; --runs) {
      const int row = pick(1, rows);
      const int from = pick(1, Screen::kCols);
      const auto byte =
          static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : "-= x"[pick(0, 3)]);
      for (int c = from; c <= std::min(Screen::kCols, from + pick(1, 60)); ++c) {
        screen_.put(row, c, byte);
      }
    }
    if (pick(0, 9) == 0) {
      screen_.blankAll();
    }
    screen_.row = pick(1, Screen::kScrollBottom);
    screen_.col = pick(1, Screen::kPendingWrap);
    screen_.cursorShape = static_cast<CursorShape>(pick(0, 2));
    return screen_;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::mt19937 rng_;
  Screen screen_;
};

TEST(TerminalRenderer, EveryFrameLeavesTheTerminalShowingTheScreen) {
  for (const bool sync : {false, true}) {
    for (const int rows : {25, 24, 40}) {
      // The repeat goes with the search off here, on in the next test.
      TerminalRenderer renderer({.utf8 = true, .synchronized = sync, .repeat = sync});
      renderer.resize(rows, rows == 40 ? 120 : 80);
      renderer.searchScrolls(!sync);  // without the search, as the benchmark compares
      TerminalModel term(rows, rows == 40 ? 120 : 80);
      ScreenChurn churn(static_cast<unsigned>(rows));
      for (int frame = 0; frame < 300; ++frame) {
        const Screen s = churn.next(std::min(rows, Screen::kScrollBottom));
        term.apply(renderer.frame(s));
        expectShows(term, s, std::min(rows, Screen::kRows));
        EXPECT_FALSE(term.synchronizing());
        EXPECT_EQ(term.scrollbackPushes(), 0);
        if (HasFatalFailure()) {
          return;
        }
      }
    }
  }
}

// With the repeat, on terminals of each size: every frame still shows the
// screen, and the repeats are used.
TEST(TerminalRenderer, RepeatsLeaveTheTerminalShowingTheScreen) {
  for (const int rows : {25, 24, 40}) {
    const int cols = rows == 40 ? 120 : 80;
    TerminalRenderer renderer({.repeat = true});
    renderer.resize(rows, cols);
    TerminalModel term(rows, cols);
    ScreenChurn churn(static_cast<unsigned>(rows) + 7);
    for (int frame = 0; frame < 300; ++frame) {
      const Screen s = churn.next(std::min(rows, Screen::kScrollBottom));
      term.apply(renderer.frame(s));
      expectShows(term, s, std::min(rows, Screen::kRows));
      EXPECT_EQ(term.scrollbackPushes(), 0);
      if (HasFatalFailure()) {
        return;
      }
    }
    EXPECT_GT(term.repeats(), 100) << rows << " rows";
  }
}

// The bytes of a run after the move to it, with the repeat and without: a
// glyph and CSI n b where that is shorter, only for ASCII glyphs, never over
// cells that show the glyph already.
TEST(TerminalRenderer, ARunOfOneAsciiGlyphIsWrittenOnceAndRepeated) {
  struct Case {
    const char* name;
    int from;
    int to;
    std::uint8_t byte;
    int shownTo;  // the row shows the glyph from `from` up to here already
    std::string withRepeat;
    std::string without;
  };
  const std::string dashes40(40, '-');
  const Case cases[] = {
      {"a rule of 40", 1, 40, '-', 0, "-\x1b[39b", dashes40},
      {"five: the repeat is no shorter", 11, 15, '=', 0, "=====", "====="},
      {"six", 11, 16, '=', 0, "=\x1b[5b", "======"},
      {"a run that grows", 1, 30, '-', 10, "-\x1b[19b", std::string(20, '-')},
      {"not ASCII: written out", 1, 6, 0xC4, 0, "", ""},
  };
  for (const Case& k : cases) {
    for (const bool repeat : {true, false}) {
      TerminalRenderer renderer({.repeat = repeat});
      TerminalModel term(25, 80);
      Screen s;
      for (int c = k.from; c <= k.shownTo; ++c) {
        s.put(3, c, k.byte);
      }
      term.apply(renderer.frame(s));
      for (int c = k.from; c <= k.to; ++c) {
        s.put(3, c, k.byte);
      }
      const std::string out = renderer.frame(s);
      term.apply(out);
      expectShows(term, s, 25);
      if (k.byte < 0x80) {
        const std::string& run = repeat ? k.withRepeat : k.without;
        ASSERT_GE(out.size(), run.size()) << k.name;
        EXPECT_EQ(out.substr(out.size() - run.size()), run) << k.name;
        EXPECT_LE(out.size() - run.size(), 6u) << k.name << ": only a move before the run";
      } else {
        EXPECT_EQ(out.find("b"), std::string::npos) << k.name;
        EXPECT_EQ(term.repeats(), 0) << k.name;
      }
    }
  }
}

TEST(TerminalRenderer, ARepeatToTheLastColumnIsFollowedByAnAbsoluteMove) {
  TerminalRenderer renderer({.repeat = true});
  TerminalModel term(25, 80);
  Screen s;
  term.apply(renderer.frame(s));
  for (int c = 41; c <= 80; ++c) {
    s.put(3, c, '*');
  }
  s.put(4, 1, 'x');  // the cursor waits to wrap: only an absolute move is safe
  const std::string out = renderer.frame(s);
  EXPECT_EQ(out, "\n\x1b[40C*\x1b[39b\x1b[4Hx");
  term.apply(out);
  expectShows(term, s, 25);
  // The model takes a repeat only right after a glyph, as it must come.
  TerminalModel strict(25, 80);
  strict.apply("x\x1b[2C\x1b[3b");
  EXPECT_TRUE(strict.fault());
}

TEST(TerminalRenderer, ScrollsWithTheOutputAndLeavesRow25Alone) {
  for (const int rows : {24, 25, 30}) {
    TerminalRenderer renderer;
    renderer.resize(rows, 80);
    TerminalModel term(rows, 80);
    Screen s;
    for (int r = 1; r <= Screen::kScrollBottom; ++r) {
      for (int c = 1; c <= 60; ++c) {
        s.put(r, c, static_cast<std::uint8_t>('A' + (r + c) % 26));
      }
    }
    if (rows > 24) {
      s.put(25, 1, '!');  // never so in the game, but nothing may move it
    }
    term.apply(renderer.frame(s));
    s.scrollUp();
    s.scrollUp();
    s.put(24, 1, 'z');
    const std::string out = renderer.frame(s);
    EXPECT_LT(out.size(), 40u) << rows << " rows";
    term.apply(out);
    expectShows(term, s, std::min(rows, 25));
    EXPECT_TRUE(term.wholeScreenScrolls());
    EXPECT_EQ(term.scrollbackPushes(), 0) << rows << " rows";
  }
}

// What the terminal answers late changes the frames from then on, and draws
// nothing again: the next frame is what it would have been, in the marks of
// synchronized output, and the restore brings back the style it reported.
TEST(TerminalRenderer, TraitsLearnedLateApplyFromTheNextFrameWithoutARedraw) {
  TerminalRenderer plain;
  TerminalRenderer late;
  Screen s;
  for (int c = 1; c <= 30; ++c) {
    s.put(3, c, 'x');
  }
  EXPECT_EQ(late.frame(s), plain.frame(s));
  late.setTraits({.synchronized = true, .cursorStyle = 5});
  s.put(4, 1, 'y');
  s.cursorShape = CursorShape::Underline;
  const std::string expected = plain.frame(s);
  EXPECT_EQ(late.frame(s), "\x1b[?2026h" + expected + "\x1b[?2026l");
  EXPECT_NE(late.restoreModes().find("\x1b[5 q"), std::string::npos);
  EXPECT_NE(late.restoreModes().find("\x1b[?2026l"), std::string::npos);
}

// A screen of text cleared, with the cursor left anywhere: an erase, not
// a scroll, and none that a terminal keeps in its scrollback.
TEST(TerminalRenderer, AClearIsAnEraseThatKeepsNothingInTheScrollback) {
  struct Case {
    int row;
    int col;               // where the last frame left the cursor; 81: in the pending wrap
    std::size_t maxBytes;  // at home the erase ends a row lower: a move back
  };
  for (const Case& k : {Case{1, 1, 10}, Case{12, 40, 7}, Case{24, 80, 7}, Case{24, 81, 10}}) {
    for (const int rows : {24, 25, 40}) {
      TerminalRenderer renderer;
      renderer.resize(rows, 80);
      TerminalModel term(rows, 80);
      Screen s;
      for (int r = 1; r <= Screen::kScrollBottom; ++r) {
        for (int c = 1; c <= 80; ++c) {
          s.put(r, c, static_cast<std::uint8_t>('a' + (r * 7 + c) % 26));
        }
      }
      s.row = k.row;
      s.col = k.col;
      s.cursorShape = CursorShape::Underline;
      term.apply(renderer.frame(s));
      s.blankAll();
      const std::string out = renderer.frame(s);
      EXPECT_LE(out.size(), k.maxBytes) << k.row << ";" << k.col << " on " << rows << " rows";
      term.apply(out);
      expectShows(term, s, std::min(rows, 25));
      EXPECT_EQ(term.scrollbackPushes(), 0) << k.row << ";" << k.col << " on " << rows << " rows";
    }
  }
}

TEST(TerminalRenderer, ARowOfAFloodStartsWithTheShortestMove) {
  TerminalRenderer renderer;
  Screen s;
  renderer.frame(s);
  for (int c = 1; c <= 20; ++c) {
    s.put(1, c, 'x');
  }
  s.put(2, 2, 'y');  // the blank before it is rewritten, not skipped by a column move
  EXPECT_EQ(renderer.frame(s), "\x1b[Hxxxxxxxxxxxxxxxxxxxx\n\r y");
}

TEST(TerminalRenderer, WritesNothingWhenNothingChanged) {
  TerminalRenderer renderer;
  Screen s;
  renderer.frame(s);
  EXPECT_EQ(renderer.frame(s), "");
  s.cursorShape = CursorShape::Underline;
  renderer.frame(s);
  EXPECT_EQ(renderer.frame(s), "");
}

TEST(TerminalRenderer, WritesOnlyTheChangedCells) {
  TerminalRenderer renderer;
  Screen s;
  renderer.frame(s);
  s.put(10, 40, 'x');
  EXPECT_EQ(renderer.frame(s), "\x1b[10;40Hx");
  s.put(10, 41, 'y');
  s.put(10, 44, 'z');  // the three cells between are cheaper rewritten than skipped
  EXPECT_EQ(renderer.frame(s), "y  z");
  s.put(11, 1, 'A');
  EXPECT_EQ(renderer.frame(s), "\n\rA");  // the row below, from where the cursor stands
}

// Light grey on black, or with NO_COLOR the terminal's own colours: the
// plain default, and no colour ever set, after a stop too.
TEST(TerminalRenderer, SetsTheGamesColoursOrTheTerminalsOwn) {
  for (const bool own : {false, true}) {
    TerminalRenderer renderer({.defaultColours = own});
    Screen s;
    s.put(1, 1, 'x');
    std::string out = renderer.frame(s);
    renderer.forget();
    out += renderer.frame(s) + renderer.finalFrame(s);
    EXPECT_EQ(out.find("\x1b[0;37;40m") == std::string::npos, own);
    if (own) {
      EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
      for (std::size_t at = out.find("\x1b["); at != std::string::npos;
           at = out.find("\x1b[", at + 1)) {
        const std::size_t end = out.find_first_of("ABCDHJKMmhlqrb", at + 2);
        ASSERT_NE(end, std::string::npos);
        if (out[end] == 'm') {
          EXPECT_EQ(out.substr(at, end - at + 1), "\x1b[0m");
        }
      }
    }
  }
}

TEST(TerminalRenderer, GlyphsAreCodePage437InUtf8) {
  TerminalRenderer renderer;
  Screen s;
  renderer.frame(s);
  s.put(1, 1, 0xAA);
  s.put(1, 2, 0x1B);  // the escape byte shows as its arrow glyph
  EXPECT_EQ(renderer.frame(s), "\x1b[H\xc2\xac\xe2\x86\x90");
}

TEST(TerminalRenderer, AnotherEncodingGetsTheNearestAscii) {
  TerminalRenderer renderer({.utf8 = false});
  Screen s;
  for (int c = 1; c <= Screen::kCols; ++c) {
    for (int r = 1; r <= 3; ++r) {
      s.put(r, c, static_cast<std::uint8_t>((r - 1) * 80 + c + 15));
    }
  }
  const std::string out = renderer.frame(s);
  for (const char ch : out) {
    EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
  }
  TerminalModel term(25, 80, false);
  term.apply(out);
  EXPECT_FALSE(term.fault()) << *term.fault();
  EXPECT_EQ(term.at(1, 50), 'A');  // 15 + 50 = 65
}

TEST(TerminalRenderer, NeverTouchesRow25OnA24RowTerminal) {
  TerminalRenderer renderer;
  renderer.resize(24, 80);
  TerminalModel term(24, 80);
  Screen s;
  s.put(24, 80, 'x');
  s.row = 24;
  s.col = Screen::kPendingWrap;
  s.cursorShape = CursorShape::Underline;
  const std::string out = renderer.frame(s);
  EXPECT_EQ(out.find("\x1b[25"), std::string::npos);
  term.apply(out);
  expectShows(term, s, 24);
}

TEST(TerminalRenderer, ShapesTheCursorForTypingAndResetsItAtTheEnd) {
  TerminalRenderer renderer;
  TerminalModel term(25, 80);
  Screen s;
  s.row = 5;
  s.col = 3;
  s.cursorShape = CursorShape::Underline;
  term.apply(renderer.frame(s));
  EXPECT_EQ(term.cursorStyle(), 4);
  s.cursorShape = CursorShape::HalfBlock;
  term.apply(renderer.frame(s));
  EXPECT_EQ(term.cursorStyle(), 2);
  renderer.forget();  // back from a stop, where the user's shape was restored
  EXPECT_NE(renderer.frame(s).find("\x1b[2 q"), std::string::npos);
  s.cursorShape = CursorShape::Hidden;
  term.apply(renderer.frame(s));
  EXPECT_FALSE(term.cursorShown());

  s.row = 7;
  s.col = 1;
  term.apply(renderer.finalFrame(s));
  EXPECT_TRUE(term.cursorShown());
  EXPECT_EQ(term.cursorStyle(), 0);
  EXPECT_EQ(term.row(), 7);
  EXPECT_EQ(term.col(), 1);
  EXPECT_FALSE(term.fault());
}

TEST(TerminalRenderer, TheLinuxConsoleGetsItsHalfBlock) {
  TerminalRenderer renderer({.linuxCursorShapes = true});
  Screen s;
  s.cursorShape = CursorShape::HalfBlock;
  EXPECT_NE(renderer.frame(s).find("\x1b[?4c"), std::string::npos);
  EXPECT_NE(renderer.restoreModes().find("\x1b[?0c"), std::string::npos);
}

TEST(TerminalRenderer, LeavesTheUsersCursorShapeAloneWhenItNeverChangedIt) {
  TerminalRenderer renderer;
  Screen s;
  renderer.frame(s);
  EXPECT_EQ(renderer.finalFrame(s).find(" q"), std::string::npos);
}

TEST(TerminalRenderer, RedrawsEverythingAfterAResize) {
  TerminalRenderer renderer;
  Screen s;
  s.put(3, 3, 'q');
  renderer.frame(s);
  renderer.resize(30, 100);
  TerminalModel term(30, 100);
  term.apply(renderer.frame(s));
  expectShows(term, s, 25);
}

TEST(TerminalRenderer, ASmallWindowGetsANoticeWithBothSizes) {
  TerminalRenderer renderer;
  renderer.resize(20, 60);
  EXPECT_FALSE(renderer.fits());
  Screen s;
  EXPECT_EQ(renderer.frame(s), "");
  const std::string notice = renderer.smallWindowNotice();
  EXPECT_NE(notice.find("80 by 24"), std::string::npos);
  EXPECT_NE(notice.find("60 by 20"), std::string::npos);
  renderer.resize(24, 80);
  EXPECT_TRUE(renderer.fits());
}

}  // namespace
}  // namespace kradox::ansi
