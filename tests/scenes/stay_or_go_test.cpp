// Stay or go: the score, the taunts, the replies and the two punishments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scene_runs.h"
#include "support/screen_checks.h"

namespace kradox::testing {
namespace {

using script::Ending;

constexpr const char* kMenu = " Enter (a) Stay and fight  or (b) Go home and cry";
// This is 74 characters long and the threat 40; the tests below cut the screen's row to such
// lengths before comparing, which leaves out the rest of the row.
constexpr const char* kSorry =
    "I'm sorry punk, but that is just not an option.  Make your mind up, or die";
constexpr const char* kThreat = "Right, that is it. YOU WILL DIE! HAHAHAH";

// Runs the scene once with `wins`, the taunt `taunt` and the typed `reply`.
struct Visit {
  explicit Visit(const std::string& reply, int taunt = 1, std::int16_t wins = 0,
                 std::int16_t refusals = 0) {
    b.recordBlocks();
    b.game.wins = wins;
    b.game.refusals = refusals;
    // The taunt is one draw out of seven, set beforehand so that row 13 is known.
    b.random.rig(taunt, 7);
    b.platform.answer(reply + "\n");
    next = b.run(scenes::stayOrGo);
  }
  SceneBench b;
  SceneId next{};
};

// The number brings a space on either side, and the words around it bring one more each, hence
// two.
TEST(StayOrGo, ScoreLineShowsTheWinsBetweenTwoSpaces) {
  const struct {
    std::int16_t wins;
    const char* line;
  } cases[] = {
      {0, "  So far you have had  0  wins."},
      {5, "  So far you have had  5  wins."},
      {9, "  So far you have had  9  wins."},
  };
  for (const auto& c : cases) {
    Visit v("b", 4, c.wins);
    // The entire screen is compared, so the rows not listed, such as row 12, must be empty.
    EXPECT_EQ(v.b.text(), screenOf({{11, c.line},
                                    {13, "Here's your chance to get out while you still can!"},
                                    {14, kMenu},
                                    {15, "? b"}}))
        << c.wins;
  }
}

// Taunts 6 and 7 are set in by one space; the others start at the edge.
TEST(StayOrGo, EachTauntStandsAtItsColumn) {
  const struct {
    int value;
    int column;
    const char* taunt;
  } cases[] = {
      {1, 0, "Soo...hippy, are you gonna quit, or are you thirsty for more?"},
      {2, 0, "Will you stay and fight, or will you run like a...scared person?"},
      {3, 0, "The time has come for you to decide - Are you a man or a mouse?"},
      {4, 0, "Here's your chance to get out while you still can!"},
      {5, 0, "Decide your destiny, punk."},
      {6, 1, "Oi! Bitch! Do you wanna fight again, or are you too scared?"},
      {7, 1, "You've got to let me know...should you stay or should you go?"},
  };
  for (const auto& c : cases) {
    Visit v("b", c.value);
    EXPECT_EQ(trimmed(v.b.row(13)), at(c.column, c.taunt)) << c.value;
    // The draw stays in `outcome` after the scene is over.
    EXPECT_EQ(v.b.game.outcome, c.value);
  }
}

TEST(StayOrGo, StayingPausesOnItsTwoLinesAndHandsOnElevenToTheFlood) {
  Visit v("a");
  EXPECT_EQ(v.next, SceneId::GetReadyBody);
  EXPECT_EQ(v.b.game.loopCounter, 11.0f);
  const auto& blocks = v.b.blocks;
  ASSERT_EQ(blocks.size(), 4u);  // "a", Enter, then two pauses
  // What the first pause shows. The second line must not be there yet; it comes with the second
  // pause, 1 s later.
  const std::string top =
      screenOf({{11, "  So far you have had  0  wins."},
                {13, "Soo...hippy, are you gonna quit, or are you thirsty for more?"},
                {14, kMenu},
                {15, "? a"},
                {16, "You are brave...."}});
  EXPECT_TRUE(blocks[2].timed);
  EXPECT_EQ(blocks[2].text, top);
  EXPECT_TRUE(blocks[3].timed);
  EXPECT_EQ(blocks[3].text, top + "\n" + at(15, ".....and stupid. PREPARE TO DIE."));
  EXPECT_TRUE(lastedPause(blocks[2].at, blocks[3].at, 1));
  EXPECT_TRUE(lastedPause(blocks[3].at, v.b.platform.now(), 2));
  EXPECT_EQ(v.b.console.screen().row, 18);  // the flood starts under the two lines
}

TEST(StayOrGo, GoingHomePrintsNothingOfItsOwn) {
  Visit v("b", 1, 3, 2);
  EXPECT_EQ(v.next, SceneId::CowardEnding);
  // The reply was typed on row 15 and Enter moved the cursor to row 16; a line printed by the
  // scene would have moved it further.
  EXPECT_EQ(v.b.console.screen().row, 16);
  EXPECT_EQ(v.b.blocks.size(), 2u);  // only the reply's keys
  // Going home leaves the count of refusals as it was.
  EXPECT_EQ(v.b.game.refusals, 2);
}

TEST(StayOrGo, CleverReplyIsPunishedWhateverTheRefusals) {
  // Two earlier refusals are the telling case: if "c" counted as another, this would be the third
  // and bring the threat instead.
  for (const std::int16_t refusals : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}}) {
    Visit v("c", 1, 0, refusals);
    EXPECT_EQ(v.next, SceneId::ElectricAttack);
    EXPECT_EQ(v.b.game.cleverFlag, 5);
    EXPECT_EQ(v.b.game.refusals, refusals);
    const auto& blocks = v.b.blocks;
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(v.b.row(16).substr(0, 27), "Ah, think you're clever ey?");
    // An indent of 24 and 49 characters of text make the 73 that are compared.
    EXPECT_EQ(v.b.row(17).substr(0, 73),
              at(24, "....we don't like your type here. Prepare to die."));
    EXPECT_EQ(v.b.text().find(kSorry), std::string::npos);
    EXPECT_TRUE(lastedPause(blocks[2].at, blocks[3].at, 2));
    EXPECT_TRUE(lastedPause(blocks[3].at, v.b.platform.now(), 1));
  }
}

TEST(StayOrGo, AnyOtherReplyIsARefusal) {
  // Only a lone small letter is an answer: capitals, longer words beginning with one, and two
  // letters with a space between are all refused.
  for (const char* reply : {"A", "B", "C", "ab", "", "d", " a b ", "stay"}) {
    Visit v(reply);
    EXPECT_EQ(v.next, SceneId::StayOrGo) << '"' << reply << '"';
    EXPECT_EQ(v.b.game.refusals, 1);
    EXPECT_EQ(v.b.game.cleverFlag, 0);
    EXPECT_EQ(v.b.row(16).substr(0, 74), kSorry);
    // The number of blocks depends on how many keys the reply takes, so the pause is found as the
    // last block and not by its index.
    EXPECT_TRUE(lastedPause(v.b.blocks.back().at, v.b.platform.now(), 2));
  }
}

TEST(StayOrGo, TheThirdRefusalThreatensInsteadOfApologising) {
  // Two refusals are already counted, so this one makes three and the apology is left out.
  Visit v("B", 1, 7, 2);
  EXPECT_EQ(v.next, SceneId::ElectricAttack);
  EXPECT_EQ(v.b.game.refusals, 3);
  EXPECT_EQ(v.b.game.cleverFlag, 0);
  // The text has 40 characters; the 41st must be blank, so a longer laugh would fail.
  EXPECT_EQ(v.b.row(16).substr(0, 41), std::string(kThreat) + " ");
  EXPECT_EQ(v.b.text().find(kSorry), std::string::npos);
  EXPECT_TRUE(lastedPause(v.b.blocks.back().at, v.b.platform.now(), 2));
}

// The road of scenes from the first visit to the stay-or-go prompt on.
std::vector<SceneId> roadFromFirstStay(const Game& g) {
  for (std::size_t i = 0; i < g.road.size(); ++i) {
    if (g.road[i] == SceneId::StayOrGo) {
      return {g.road.begin() + static_cast<std::ptrdiff_t>(i), g.road.end()};
    }
  }
  return {};
}

// Refusals are counted over the game and not per visit: staying and winning a bout in between do
// not set the count back, so one more refusal is the third.
TEST(StayOrGo, TwoRefusalsThenStayPlaysOnAndALaterSingleRefusalEndsTheGame) {
  Game g;
  std::vector<SceneBlock> blocks;
  tagBlocks(g, blocks);
  g.answer("Zed\n");
  // Answers and draws are queued here before the game is played, so these calls must stand in the
  // order in which the game will ask for them.
  bouts::loseBout(g);
  bouts::stayOrGoReply(g, "A", 2);  // refusal 1
  bouts::stayOrGoReply(g, "", 6);   // refusal 2, a fresh taunt
  bouts::stayOrGoReply(g, "a", 3);
  bouts::winBout(g);
  bouts::stayOrGoReply(g, "no", 5);  // refusal 3, one bout later
  EXPECT_EQ(g.play(), Ending::Scene);

  const auto road = roadFromFirstStay(g);
  ASSERT_GE(road.size(), 5u);
  EXPECT_EQ(std::vector<SceneId>(road.begin(), road.begin() + 5),
            (std::vector<SceneId>{SceneId::StayOrGo, SceneId::StayOrGo, SceneId::StayOrGo,
                                  SceneId::GetReadyBody, SceneId::StepBack}));
  EXPECT_EQ(std::vector<SceneId>(road.end() - 4, road.end()),
            (std::vector<SceneId>{SceneId::WinTally, SceneId::StayOrGo, SceneId::ElectricAttack,
                                  SceneId::DefeatCheck}));
  EXPECT_EQ(g.runner.state().refusals, 3);
  EXPECT_TRUE(g.platform.finished());

  // Each visit redrew the whole screen with its own taunt, from the clear.
  const auto stays = blocksIn(blocks, SceneId::StayOrGo);
  // Draws 2, 6, 3 and 5 in the order of the visits; the sixth keeps its leading space.
  const char* taunts[] = {"Will you stay and fight, or will you run like a...scared person?",
                          " Oi! Bitch! Do you wanna fight again, or are you too scared?",
                          "The time has come for you to decide - Are you a man or a mouse?",
                          "Decide your destiny, punk."};
  // The lost bout and the refusals leave the score at 0, and the bout won before the last visit
  // makes it 1.
  const char* scores[] = {" 0 ", " 0 ", " 0 ", " 1 "};
  std::size_t visit = 0;
  for (const SceneBlock& b : stays) {
    // A reply of several keys gives several blocks. Before the first key the text ends in the bare
    // question mark, so this picks one block for each visit.
    if (!b.timed && b.text.size() > 0 && b.text.back() == '?') {  // the reply begins
      ASSERT_LT(visit, 4u);
      EXPECT_EQ(b.text,
                screenOf({{11, std::string("  So far you have had ") + scores[visit] + " wins."},
                          {13, taunts[visit]},
                          {14, kMenu},
                          {15, "?"}}))
          << visit;
      ++visit;
    }
  }
  // Makes sure that all four visits were compared, since the loop would also pass if it found
  // none.
  EXPECT_EQ(visit, 4u);
}

TEST(StayOrGo, CleverReplyEndsTheGameAfterTheElectricAttackWhateverTheRefusals) {
  for (int refusals = 0; refusals <= 2; ++refusals) {
    Game g;
    g.answer("Zed\n");
    bouts::loseBout(g);
    for (int i = 0; i < refusals; ++i) {
      bouts::stayOrGoReply(g, "x");
    }
    bouts::stayOrGoReply(g, "c");
    EXPECT_EQ(g.play(), Ending::Scene) << refusals;
    const auto road = roadFromFirstStay(g);
    // One visit for each refusal and one for "c", then the attack and the check: with two refusals
    // that is 2 + 3 = 5 scenes.
    ASSERT_EQ(road.size(), static_cast<std::size_t>(refusals) + 3) << refusals;
    EXPECT_EQ(road[road.size() - 3], SceneId::StayOrGo);
    EXPECT_EQ(road[road.size() - 2], SceneId::ElectricAttack);
    EXPECT_EQ(road.back(), SceneId::DefeatCheck);
    // The clever reply is not added to the refusals.
    EXPECT_EQ(g.runner.state().refusals, refusals);
    EXPECT_EQ(g.runner.state().cleverFlag, 5);
    EXPECT_EQ(g.platform.pendingAnswers(), 0u);
  }
}

}  // namespace
}  // namespace kradox::testing
