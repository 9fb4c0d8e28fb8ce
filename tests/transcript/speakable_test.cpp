// The game's lines in words a voice can say: the words stay, the marks that
// a voice would spell out or that join words go.
#include "transcript/speakable.h"

#include <gtest/gtest.h>

namespace kradox::transcript {
namespace {

TEST(Speakable, SaysMenuLettersMarkRunsAndSentenceEndsAsAVoiceCan) {
  const struct {
    const char* shown;
    const char* said;
  } cases[] = {
      // A menu's letters, with or without a blank after the bracket.
      {"Do you want to (a)go right (b)wait or (c)attack",
       "Do you want to a: go right b: wait or c: attack"},
      {"Enter (a) Stay and fight  or (b) Go home and cry",
       "Enter a: Stay and fight  or b: Go home and cry"},
      {"(i) Waah! Don't hurt me please!", "i: Waah! Don't hurt me please!"},
      {"continue?(a) Yes", "continue? a: Yes"},
      // Brackets that hold no letter of a menu stay.
      {"Oh No! He's blocked!!!(?)", "Oh No! He's blocked!!!(?)"},
      {"(while it lasts)!", "(while it lasts)!"},
      {"(A) shout", "(A) shout"},
      // Runs of four or more of one mark go; shorter ones stay.
      {"=======PAPER, SCISSORS, STONE=======", "PAPER, SCISSORS, STONE"},
      {"Of..............................", "Of"},
      {"You are brave....", "You are brave"},
      {".....and stupid.", "and stupid."},
      {"one----two", "one two"},
      {"**** ~~~~ ____", ""},
      {"Soo...hippy", "Soo... hippy"},
      {"...AT KRADOX FIGHTER?", "...AT KRADOX FIGHTER?"},
      {"BZZZZT-BZZZT!", "BZZZZT-BZZZT!"},
      {"Hellllllllp!!!", "Hellllllllp!!!"},
      // A word right after a sentence's end gets a blank.
      {"Fine.I'll", "Fine. I'll"},
      {"on the left..See him?", "on the left.. See him?"},
      {"What?No!", "What? No!"},
      {"f*cker.-", "f*cker.-"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speakable(c.shown), c.said) << c.shown;
  }
}

}  // namespace
}  // namespace kradox::transcript
