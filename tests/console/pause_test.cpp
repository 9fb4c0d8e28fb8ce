// Pauses, waits for a key and the key-down signal.
#include <gtest/gtest.h>

#include "support/game_harness.h"

namespace kradox::testing {
namespace {

class Pauses : public ConsoleTest {
 protected:
  // Virtual time a pause of n seconds takes when it starts on a tick.
  static Micros lengthOf(int n) {
    return static_cast<Micros>(static_cast<double>(console::pauseTicks(n) + 1) *
                               console::kMicrosPerTick);
  }
};

TEST_F(Pauses, TickFormula) {
  const std::pair<int, int> cases[] = {{1, 18}, {2, 36},  {3, 55}, {4, 73},
                                       {5, 91}, {6, 109}, {8, 146}};
  for (const auto& [n, ticks] : cases) {
    EXPECT_EQ(console::pauseTicks(n), ticks) << n << " s";
  }
}

TEST_F(Pauses, PauseRunsItsTicksFromTheFirstTickAfterTheCall) {
  console.pause(3);
  EXPECT_NEAR(static_cast<double>(platform.now()), static_cast<double>(lengthOf(3)), 2.0);
  // Started between two ticks, the wait to the first tick is shorter.
  const Micros start = platform.now() + kTick / 2;
  platform.pressAt(start, KeyPress::of(Key::Modifier));
  console.pause(1);  // ended at once by the Shift press, half a tick later
  console.pause(1);
  const double expected = static_cast<double>(start) + kTick / 2.0 + 18.0 * console::kMicrosPerTick;
  EXPECT_NEAR(static_cast<double>(platform.now()), expected, 2.0);
}

TEST_F(Pauses, KeyDuringAPauseEndsItAndShowsAfterTheInputMark) {
  platform.pressAt(seconds(1), KeyPress::character('c'));
  console.pause(3);
  EXPECT_EQ(platform.now(), seconds(1));
  platform.answer("\n");
  EXPECT_EQ(console.readReply(), "c");
  EXPECT_EQ(console.screen().rowText(1).substr(0, 3), "? c");
}

TEST_F(Pauses, ModifierAloneEndsAPauseAndQueuesNothing) {
  platform.pressAt(seconds(1), KeyPress::of(Key::Modifier));
  console.pause(3);
  EXPECT_EQ(platform.now(), seconds(1));
  EXPECT_EQ(console.queuedKeys(), 0u);
}

TEST_F(Pauses, KeysTypedBeforeThePauseDoNotShortenIt) {
  platform.pressAt(0, KeyPress::character('a'));
  console.printLine("printing takes no time");
  console.pause(2);
  EXPECT_NEAR(static_cast<double>(platform.now()), static_cast<double>(lengthOf(2)), 2.0);
  EXPECT_EQ(console.queuedKeys(), 1u);
}

TEST_F(Pauses, WaitForAKeyReturnsOnTheNextPressEvenWithKeysQueuedAndKeepsIt) {
  platform.pressAt(0, KeyPress::character('a'));
  platform.pressAt(seconds(100), KeyPress::character('b'));
  console.pause(1);
  console.waitForKey();
  EXPECT_EQ(platform.now(), seconds(100));
  EXPECT_EQ(console.queuedKeys(), 2u);
}

TEST_F(Pauses, OutOfRangeSecondsOnlyWaitForAKey) {
  for (const int n : {0, -1, 131072}) {
    platform.pressAfter(seconds(1000), KeyPress::character('k'));
    const Micros before = platform.now();
    console.pause(n);
    EXPECT_EQ(platform.now() - before, seconds(1000)) << n;
  }
}

TEST_F(Pauses, WaitForAKeyWithNoKeyToComeEndsTheInput) {
  EXPECT_THROW(console.waitForKey(), console::InputClosed);
}

// A key whose key-down came at its first byte and which was known only later
// (a lone Esc after its wait, an arrow in two reads): the key-down ends the
// pause running then; the key, known while the next pause runs, is queued
// without cutting that one short.
TEST_F(Pauses, AKeyKnownAfterItsKeyDownEndsOnePauseOnly) {
  const struct {
    const char* name;
    KeyPress key;
    Micros known;  // after the key-down
  } cases[] = {
      {"lone Esc", KeyPress::of(Key::Escape), 25'000},
      {"Left in two reads", KeyPress::of(Key::Left), 300},
  };
  for (const auto& c : cases) {
    console::VirtualPlatform p;
    console::Console con{p, random};
    con.printLine("typed");
    p.pressAt(0, KeyPress::character('a'));  // typed before: queued
    p.pressSplit(seconds(1), seconds(1) + c.known, c.key);
    con.pause(3);
    EXPECT_EQ(p.now(), seconds(1)) << c.name;
    const Micros second = p.now();
    con.pause(2);
    EXPECT_NEAR(static_cast<double>(p.now() - second), static_cast<double>(lengthOf(2)),
                kTick + 2.0)
        << c.name;
    EXPECT_EQ(con.queuedKeys(), 2u) << c.name;
  }
}

TEST_F(Pauses, AKeyDownBehindALateKeyStillEndsThePause) {
  platform.pressSplit(seconds(1), seconds(1) + 25'000, KeyPress::of(Key::Escape));
  platform.pressAt(seconds(1) + 25'000, KeyPress::character('x'));
  console.pause(3);
  console.pause(3);
  EXPECT_EQ(platform.now(), seconds(1) + 25'000);
  EXPECT_EQ(console.queuedKeys(), 2u);
}

TEST_F(Pauses, ALateEscStillClearsTheReplyLine) {
  platform.pressAt(0, KeyPress::character('a'));
  platform.pressSplit(seconds(1), seconds(1) + 25'000, KeyPress::of(Key::Escape));
  platform.pressAt(seconds(2), KeyPress::character('b'));
  console.pause(5);
  console.pause(5);
  platform.answer("\n");
  EXPECT_EQ(console.readReply(), "b");
}

TEST_F(Pauses, KeysReadTogetherCostOneScreenUpdate) {
  console.printInline("? ");
  for (const char c : std::string("some pasted text")) {
    platform.pressAt(seconds(1), KeyPress::character(static_cast<std::uint8_t>(c)));
  }
  console.pause(3);
  EXPECT_EQ(console.queuedKeys(), 16u);
  const int before = platform.presents();
  platform.answer("\n");
  EXPECT_EQ(console.readReply(), "some pasted text");
  EXPECT_LE(platform.presents() - before, 2);
}

TEST_F(Pauses, ALinePrintedRightBeforeAClearIsShown) {
  console.printLine("You sad, sad bastard!");
  console.clear();
  EXPECT_EQ(trimmedRow(platform.shown(), 1), "You sad, sad bastard!");
  // A clear after nothing new shows nothing more.
  const int before = platform.presents();
  console.clear();
  EXPECT_EQ(platform.presents(), before);
}

TEST_F(Pauses, BeepSoundsOnceAndDoesNotMoveTheCursor) {
  console.printInline("ab");
  console.beep();
  EXPECT_EQ(platform.bells(), 1);
  EXPECT_EQ(console.screen().col, 3);
}

}  // namespace
}  // namespace kradox::testing
