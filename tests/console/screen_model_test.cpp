// The screen model: fit rule, pending wrap, scrolling area, number format.
#include <gtest/gtest.h>

#include <string>

#include "support/game_harness.h"

namespace kradox::testing {
namespace {

// Gives the tests short access to the cursor as the screen model keeps it, on top of the console
// that ConsoleTest sets up.
class ScreenModel : public ConsoleTest {
 protected:
  int cursorRow() const { return console.screen().row; }
  // In the pending wrap this is kPendingWrap, while visibleCol() gives 80 there.
  int cursorCol() const { return console.screen().col; }
};

// Five items take 5 * 15 = 75 columns and the sixth does not fit in the 5 left, so 100 items need
// 20 rows. The cursor stays at column 76 of row 20, because the move to a new row waits for an
// item that needs it.
TEST_F(ScreenModel, FifteenByteTextInlineHundredTimesFillsTwentyRowsWithoutScrolling) {
  for (int i = 0; i < 100; ++i) {
    console.printInline("WELCOME PEOPLE ");
  }
  std::string five;
  for (int i = 0; i < 5; ++i) {
    five += "WELCOME PEOPLE ";
  }
  // rowText() keeps the blanks at the end of a row, hence the five added to the 75 bytes.
  for (int r = 1; r <= 20; ++r) {
    EXPECT_EQ(console.screen().rowText(r), five + "     ") << "row " << r;
  }
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(cursorRow(), 20);
  EXPECT_EQ(cursorCol(), 76);
}

TEST_F(ScreenModel, ItemFillingTheRestOfTheRowLeavesPendingWrapAndNoEmptyRow) {
  console.printInline(std::string(70, 'x'));
  console.printInline("0123456789");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorCol(), console::Screen::kPendingWrap);
  EXPECT_EQ(console.screen().visibleCol(), 80);
  console.printLine("");  // a bare line end in the pending wrap advances one row only
  console.printLine("next");
  EXPECT_EQ(row(2), "next");
}

TEST_F(ScreenModel, NextItemAfterPendingWrapStartsOnTheNextRow) {
  console.printInline(std::string(80, 'x'));
  console.printInline("ab");
  EXPECT_EQ(row(2), "ab");
  EXPECT_EQ(cursorCol(), 3);
}

TEST_F(ScreenModel, FitRuleMovesAnItemOneByteTooLongButNotAtColumnOne) {
  console.printInline(std::string(70, 'x'));
  console.printInline("01234567890");  // 11 bytes, 10 left
  EXPECT_EQ(row(1), std::string(70, 'x'));
  EXPECT_EQ(row(2), "01234567890");

  // An item of 100 bytes fits on no row, so moving it from column one would gain nothing. It is
  // written in place and split, 80 and 20.
  console.clear();
  const std::string hundred(100, 'y');
  console.printInline(hundred);
  EXPECT_EQ(row(1), std::string(80, 'y'));
  EXPECT_EQ(row(2), std::string(20, 'y'));
}

TEST_F(ScreenModel, EmptyItemAlwaysFitsAndWritesNothing) {
  console.printInline(std::string(80, 'x'));
  console.printInline("");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorCol(), console::Screen::kPendingWrap);
}

TEST_F(ScreenModel, PrintLineOnRow24ScrollsRowsOneTo24AndLeavesRow25Blank) {
  for (int r = 1; r <= 24; ++r) {
    console.printLine("line " + std::to_string(r));
  }
  // 24 line ends from row 1: the last one scrolled once.
  EXPECT_EQ(row(1), "line 2");
  EXPECT_EQ(row(23), "line 24");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(cursorRow(), 24);
  // From row 24, 200 bytes need rows of 80, 80 and 40, so the area scrolls again in the middle of
  // an item.
  console.printInline(std::string(200, 'z'));
  EXPECT_EQ(row(25), "");
}

TEST_F(ScreenModel, ClearBlanksEverythingAndHomesTheCursor) {
  console.printLine("something");
  console.clear();
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorCol(), 1);
}

struct NumberCase {
  std::int16_t value;
  const char* shown;
};

// Joins the console fixture with a value parameter, so that a TEST_P can use both.
class NumberFormat : public ScreenModel, public ::testing::WithParamInterface<NumberCase> {};

// The brackets make the blank after the number visible, as row() leaves out blanks at the end of a
// row.
TEST_P(NumberFormat, SignPlaceDigitsAndOneBlank) {
  console.printInline("[");
  console.printNumberInline(GetParam().value);
  console.printInline("]");
  EXPECT_EQ(row(1), std::string("[") + GetParam().shown + "]");
}

INSTANTIATE_TEST_SUITE_P(Values, NumberFormat,
                         ::testing::Values(NumberCase{0, " 0 "}, NumberCase{3, " 3 "},
                                           NumberCase{10, " 10 "}, NumberCase{-1, "-1 "},
                                           NumberCase{-5, "-5 "}, NumberCase{32767, " 32767 "},
                                           NumberCase{-32768, "-32768 "}),
                         [](const auto& c) {
                           // A test's name may not hold a minus sign, so -5 becomes Minus5. As an
                           // int, -32768 can be negated, and its 32768 would not fit the int16_t.
                           const int v = c.param.value;
                           return (v < 0 ? "Minus" : "Plus") + std::to_string(v < 0 ? -v : v);
                         });

// The leading blank on row 2 shows that the sign place moved together with the digit.
TEST_F(ScreenModel, NumberObeysTheFitRuleAsAWholeItem) {
  console.printInline(std::string(78, 'x'));
  console.printNumberInline(7);  // three bytes, two left
  EXPECT_EQ(row(2), " 7");
}

}  // namespace
}  // namespace kradox::testing
