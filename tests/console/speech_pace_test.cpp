// Pauses that wait for a listener's voice (the terminal's --screen-reader):
// a timed pause lasts until what was said before it could have been heard,
// a key still ends it, and without a rate nothing changes.
#include <gtest/gtest.h>

#include "support/game_harness.h"
#include "transcript/speaking_time.h"

namespace kradox::testing {
namespace {

constexpr std::string_view kLong =
    "Yeah, man, violence is heavy. There should be more love and peace in the world.";

class SpeechPaces : public ::testing::Test {
 protected:
  console::VirtualPlatform platform = console::VirtualPlatform::keepingTranscript();
  RiggedRandom random;
  console::Console console{platform, random};

  void say(std::string_view text) {
    console.printLine(text);
    console.transcript().say(text);
  }
};

TEST_F(SpeechPaces, APauseLastsUntilWhatItFollowsCouldHaveBeenSaid) {
  console.paceSpeech(175);
  say(kLong);
  const double speaking = transcript::speakingSeconds(kLong);
  ASSERT_GT(speaking, 2.0);
  console.pause(1);
  EXPECT_NEAR(static_cast<double>(platform.now()) / 1e6, speaking, 0.01);
  // Said lines queue: the second is heard after the first.
  say(kLong);
  say(kLong);
  const double start = static_cast<double>(platform.now()) / 1e6;
  console.pause(1);
  EXPECT_NEAR(static_cast<double>(platform.now()) / 1e6 - start, 2 * speaking, 0.01);
  // Once it has all been said, a pause has its own length again.
  const Micros before = platform.now();
  console.pause(1);
  EXPECT_NEAR(static_cast<double>(platform.now() - before) / 1e6, 1.0, 0.06);
}

TEST_F(SpeechPaces, AFasterListenerWaitsLess) {
  console.paceSpeech(350);
  say(kLong);
  console.pause(1);
  EXPECT_NEAR(static_cast<double>(platform.now()) / 1e6, transcript::speakingSeconds(kLong) / 2,
              0.06);
}

TEST_F(SpeechPaces, AKeyStillEndsThePause) {
  console.paceSpeech(175);
  say(kLong);
  platform.pressAt(seconds(1.5), KeyPress::character('a'));
  console.pause(1);
  EXPECT_EQ(platform.now(), seconds(1.5));
}

TEST_F(SpeechPaces, WithoutARateAPauseKeepsItsLength) {
  say(kLong);
  console.pause(1);
  EXPECT_LT(static_cast<double>(platform.now()) / 1e6, 1.06);
}

TEST_F(SpeechPaces, AWaitForAKeyIsNotTimed) {
  console.paceSpeech(175);
  say(kLong);
  platform.pressAt(seconds(30), KeyPress::character('a'));
  console.waitForKey();
  EXPECT_EQ(platform.now(), seconds(30));
}

}  // namespace
}  // namespace kradox::testing
