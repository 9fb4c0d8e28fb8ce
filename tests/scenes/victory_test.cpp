// The telekinetic victory, the master's laments and the coronation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"

namespace kradox::testing {
namespace {

// --- TelekineticVictory ------------------------------------------------------------

const std::string kMeditatingBody = rowOf({{32, "-1-"}, {38, "<||>"}});

// The scene runs on a bench that records a block at each wait, and steps() turns those blocks into
// the snapshots checked here. No key is queued, so the scene has to reach Coronation by its pauses
// alone, and that is why each of the eight snapshots must be timed.
TEST(TelekineticVictory, TheMindAttackBreaksTheMasterUp) {
  SceneBench b;
  b.game.playerName = "Zed";
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::telekineticVictory), SceneId::Coronation);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 8u);
  for (const Snapshot& snap : shots) {
    EXPECT_TRUE(snap.timed);
    // Ten leading newlines mean that screen rows 1 to 10 are empty, so the figures start on row
    // 11.
    EXPECT_EQ(snap.text.substr(0, 10), std::string(10, '\n'));
  }
  // The legs stay the same from shot 1 to shot 5. In shot 6 the master's half turns into "****"
  // while the player's "-'-" remains, so that row is spelled out there.
  const std::string crossedLegs = rowOf({{32, "-'-"}, {39, "/\\"}});
  // An entry is the shot counted from 0, the screen row counted from 1, and the text expected on
  // that row. Columns in rowOf count from 0: in shot 7 "-Damn you" takes columns 40 to 48, a space
  // follows, and "Zed" stands at 50.
  expectRows(shots, {
                        {0, 11, rowOf({{33, "o"}, {39, "()"}})},
                        {0, 12, rowOf({{32, "(1)"}, {38, "<||>"}})},
                        {0, 13, rowOf({{32, "/ \\"}, {39, "/\\"}})},
                        {0, 14, ""},
                        {1, 11, rowOf({{15, "Yoga Meditation-"}, {33, "o"}, {39, "()"}})},
                        {1, 12, rowOf({{11, "Telekenetic Attack!"}, {32, "-1-"}, {38, "<||>"}})},
                        {1, 13, crossedLegs},
                        {2, 11, rowOf({{27, "OMM-"}, {33, "o"}, {39, "()"}})},
                        {2, 12, kMeditatingBody},
                        {2, 13, crossedLegs},
                        {3, 11, rowOf({{33, "o"}, {38, "(**)"}, {45, "-Aaaargh! My head!"}})},
                        {3, 12, rowOf({{32, "-1-"}, {38, "-||-"}})},
                        {3, 13, crossedLegs},
                        {4, 11, rowOf({{33, "o"}, {39, "**"}})},
                        {4, 12, rowOf({{32, "-1-"}, {38, "-**-"}})},
                        {4, 13, crossedLegs},
                        {5, 11, rowOf({{33, "o"}, {39, "**"}})},
                        {5, 12, rowOf({{32, "-1-"}, {38, "****"}})},
                        {5, 13, crossedLegs},
                        {6, 11, rowOf({{33, "o"}})},
                        {6, 12, rowOf({{32, "-1-"}, {39, "**"}})},
                        {6, 13, rowOf({{32, "-'-"}, {38, "****"}})},
                        {7, 11, rowOf({{6, "Your days are over, now I-"}, {34, "o"}})},
                        {7, 12, rowOf({{6, "am the champion!"}, {33, "<1\\"}})},
                        {7, 13, rowOf({{33, "/|"}, {37, "**"}, {40, "-Damn you"}, {50, "Zed"}})},
                        {7, 14, ""},
                    });
}

// The pauses add up to 1 + 2 + 2 + 2 + 1 + 1 + 2 + 5 = 16 seconds. Checking each shot as well as
// the sum matters, because two swapped pauses would leave the total unchanged.
TEST(TelekineticVictory, LastsSixteenSecondsWithoutKeys) {
  SceneBench b;
  b.recordBlocks();
  b.run(scenes::telekineticVictory);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 8u);
  // The last shot has no successor to mark its end, so the clock after the run is passed as the
  // end of its five seconds.
  expectEachLasts(shots, b.platform.now(), {1, 2, 2, 2, 1, 1, 2, 5});
  expectLasts(b.platform.now(), {1, 2, 2, 2, 1, 1, 2, 5});
}

// The name starts at column 50 of an 80-column row, which leaves room for 30 characters. A longer
// name is not split: it moves whole to the start of row 14.
TEST(TelekineticVictory, TheNameFollowsDamnYouUnlessItDoesNotFit) {
  const std::string damnYou = "                                 /|  ** -Damn you ";
  // The literal's spaces are counted by hand, and the 30 and 31 character cases below are right
  // only if it is exactly 50 long.
  ASSERT_EQ(damnYou.size(), 50u);
  struct Case {
    std::string name;
    std::string row13;
    std::string row14;
  };
  // The expected rows carry no trailing spaces. Where no name follows on row 13, the space after
  // "you" has to be trimmed from the expectation too: with an empty name, and with 31 characters,
  // where 50 + 31 = 81 is one too many.
  const Case cases[] = {
      {"", trimmed(damnYou), ""},
      {"Ahmed", damnYou + "Ahmed", ""},
      // Exactly the rest of the row: the line end after it adds no empty row.
      {std::string(30, 'n'), damnYou + std::string(30, 'n'), ""},
      {std::string(31, 'n'), trimmed(damnYou), std::string(31, 'n')},
  };
  for (const Case& c : cases) {
    // The cases differ by the length of the name, so a failure is labelled with that length.
    SCOPED_TRACE(c.name.size());
    SceneBench b;
    b.game.playerName = c.name;
    b.recordBlocks();
    b.run(scenes::telekineticVictory);
    const std::vector<Snapshot> shots = steps(b.blocks);
    ASSERT_EQ(shots.size(), 8u);
    EXPECT_EQ(trimmedRow(shots[7], 13), c.row13);
    EXPECT_EQ(trimmedRow(shots[7], 14), c.row14);
    EXPECT_EQ(trimmedRow(shots[7], 15), "");
    // This reads the untrimmed row, so the part before the name, with its closing space, must be
    // the same in all four cases.
    EXPECT_EQ(shots[7].screen.rowText(13).substr(0, 50), damnYou);
    // The master's last words are said with the name, wherever it stands,
    // and without the remains beside them.
    const std::vector<std::string>& said = b.platform.transcript().lines();
    // The trim is for the empty name, which would otherwise leave a space after "you". A name of
    // 31 characters is on the next screen row but still belongs to the same spoken line.
    EXPECT_EQ(said.back(), trimmed("Damn you " + c.name));
  }
}

// --- MasterLament ----------------------------------------------------------------

TEST(MasterLament, TheWonGameStaysFiveSecondsThenThreeLaments) {
  SceneBench b;
  // This line is put on the screen before the scene runs. Finding it unchanged in the first
  // snapshot shows that the scene waits before it clears or draws anything.
  b.stage.line("                              YOU WIN!");
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::masterLament), SceneId::Coronation);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].text, "                              YOU WIN!");
  for (const Snapshot& snap : shots) {
    EXPECT_TRUE(snap.timed);
  }
  // The won game stands for 5 seconds and each of the three laments for 8, 29 seconds in all.
  expectEachLasts(shots, b.platform.now(), {5, 8, 8, 8});
  // No heading: the panel fills rows 8 to 17.
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_EQ(shots[i].text.substr(0, 7), std::string(7, '\n'));
    EXPECT_EQ(trimmedRow(shots[i], 8), "                 _______________");
    EXPECT_EQ(trimmedRow(shots[i], 9), "                /               \\");
    EXPECT_EQ(trimmedRow(shots[i], 18), "");
  }
}

// Each panel row is checked in two parts: the face on the left must match exactly, and what stands
// to its right must be speech in fixed columns or nothing at all. The speech is then gathered and
// searched for key phrases, so its line breaks may move within the speaking rows.
TEST(MasterLament, FacesAndSpeechColumns) {
  SceneBench b;
  b.recordBlocks();
  b.run(scenes::masterLament);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 4u);
  // The panel parts of rows 3 to 10 of each lament (screen rows 10 to 17).
  const std::vector<std::vector<std::string>> faces = {
      {
          "               |   //==   ==\\\\   |",
          "               |   (,o ) ( o,)   |",
          "               |    ,   O   ,    |",
          "               |    ,_______,    |",
          "               |    / _____ \\    |",
          "               |    \\/     \\/    |",
          "                \\_______________/",
          "                    |       |",
      },
      {
          "               |   ====   ====   |",
          "               |   ( o ) ( o )   |",
          "               |        O        |",
          "               |     _______     |",
          "               |    |_______|    |",
          "               |                 |",
          "                \\_______________/",
          "                    |       |",
      },
      {
          "               |  //===   ===\\\\  |",
          "               |   ( o ) ( o )   |",
          "               |        O        |",
          "               |   __       __   |",
          "               |   | \\_____/ |   |",
          "               |    \\_______/    |",
          "                \\_______________/",
          "                    |       |",
      },
  };
  // The panel rows, counted 1 to 10, that each lament speaks beside.
  const std::vector<std::vector<int>> speaks = {{6, 7, 8}, {6, 7, 8, 9}, {6}};
  std::vector<std::string> speeches(3);
  for (std::size_t l = 0; l < 3; ++l) {
    // Shot 0 is the won game, so lament l is found at shot l + 1.
    const Snapshot& shot = shots[l + 1];
    for (int panelRow = 3; panelRow <= 10; ++panelRow) {
      SCOPED_TRACE(::testing::Message() << "lament " << l + 1 << " panel row " << panelRow);
      // The panel starts on screen row 8, so panel row 3 is screen row 10 and panel row 10 is
      // screen row 17. The face table starts at panel row 3, hence the index panelRow - 3 below.
      const std::string row = shot.screen.rowText(7 + panelRow);
      const std::string& face = faces[l][static_cast<std::size_t>(panelRow - 3)];
      EXPECT_EQ(row.substr(0, face.size()), face);
      const bool speaking =
          std::find(speaks[l].begin(), speaks[l].end(), panelRow) != speaks[l].end();
      // Beside a silent row nothing may stand, so the whole trimmed row must equal the face.
      if (!speaking) {
        EXPECT_EQ(trimmed(row), face);
        continue;
      }
      const bool first = panelRow == 6;
      // A speech opens on panel row 6 with a dash at column 36. The first two laments have a space
      // after it and their text at column 38. The third runs straight on as "-Oh", so its text is
      // taken from column 36, dash included.
      const std::size_t textColumn = first && l == 2 ? 36 : 38;
      if (first) {
        EXPECT_EQ(row[36], '-');
        // The search starts just past the face, so this also proves that the gap between the face
        // and the dash is blank.
        EXPECT_EQ(row.find_first_not_of(' ', face.size()), 36u);
        EXPECT_EQ(row[37], l == 2 ? 'O' : ' ');
      } else {
        EXPECT_EQ(row.find_first_not_of(' ', face.size()), textColumn);
      }
      // Rows are joined with one space so that a phrase broken across two rows can still be found.
      // It also leaves a space at the end of each speech, which the exact comparison for the third
      // lament includes.
      speeches[l] += trimmed(row.substr(textColumn)) + " ";
    }
  }
  EXPECT_NE(speeches[0].find("fair and square"), std::string::npos);
  EXPECT_NE(speeches[0].find("old man"), std::string::npos);
  EXPECT_EQ(speeches[1].substr(0, 3), "...");
  for (const char* words : {"health", "adoring fans", "Hawaii", "offshore bank accounts"}) {
    EXPECT_NE(speeches[1].find(words), std::string::npos) << words;
  }
  EXPECT_EQ(speeches[2], "-Oh well, I'm sure I'll cope somehow! ");
}

// --- Coronation --------------------------------------------------------------------

const std::string kPressSpace =
    "          Press space to enjoy your life as champion (while it lasts)!";
const std::string kGoAway = "                           That's all Folks. Go away.";

// The coronation played to its end with a key at each of its two waits.
struct Crowned {
  // Both keys are queued before the scene starts: 'x' for the wait after the congratulation and
  // 'y' for the one at the closing line. The tests then read the outcome from next and shots; shot
  // 0 is the congratulation, 1 and 2 the champion frames, 3 the end screen, 4 to 6 the credits and
  // 7 the closing line.
  explicit Crowned(std::string name) {
    b.game.playerName = std::move(name);
    b.recordBlocks();
    b.platform.answer("xy");
    next = b.run(scenes::coronation);
    shots = steps(b.blocks);
  }
  SceneBench b;
  SceneId next{};
  std::vector<Snapshot> shots;
};

TEST(Coronation, CongratulatesThenWaitsForAnyKey) {
  Crowned c("Ahmed");
  EXPECT_EQ(c.next, SceneId::End);
  ASSERT_EQ(c.shots.size(), 8u);
  const Snapshot& congratulation = c.shots[0];
  // An untimed block is a wait for a key, so the congratulation stands until the player presses
  // one.
  EXPECT_FALSE(congratulation.timed);
  EXPECT_EQ(congratulation.text.substr(0, 10), std::string(10, '\n'));
  std::string said;
  for (int r = 11; r <= 16; ++r) {
    const std::string row = trimmedRow(congratulation, r);
    EXPECT_EQ(row.find_first_not_of(' '), 10u) << r;
    // With the indent of 10 this keeps the text within columns 10 to 69, leaving a margin of ten
    // columns on the right as well.
    EXPECT_LE(row.size(), 70u) << r;
    said += row.substr(10) + " ";
  }
  // The rows were joined into one string without their indents, so these phrases are found
  // wherever the text wraps.
  for (const char* words :
       {"official Grand Master", "go down in history", "Kradox Masters", "defeated all in battle",
        "bravery", "pyjamas", "wherever", "fighting elite", "beats you"}) {
    EXPECT_NE(said.find(words), std::string::npos) << words;
  }
  EXPECT_EQ(trimmedRow(congratulation, 17), "");
  EXPECT_EQ(trimmedRow(congratulation, 18), kPressSpace);
  EXPECT_EQ(trimmedRow(congratulation, 19), "");
  // 'x', not the space bar, ended that wait: the champion frames followed.
  EXPECT_TRUE(c.shots[1].timed);
}

// The champion frames and the end screen each start on row 11 below ten empty rows. From there the
// screen grows: the credits are added on rows 13, 15 and 17 and the closing line on row 19, with a
// blank row before each.
TEST(Coronation, ChampionFramesEndScreenAndCredits) {
  Crowned c("Ahmed");
  ASSERT_EQ(c.shots.size(), 8u);
  const std::string champion = rowOf({{19, "Ahmed Kradox Fighter Champion"}});
  expectRows(c.shots,
             {
                 {1, 11, rowOf({{34, "o"}})},
                 {1, 12, rowOf({{33, "(1)"}})},
                 {1, 13, rowOf({{33, "/ \\"}})},
                 {1, 14, ""},
                 {1, 15, champion},
                 {1, 16, ""},
                 {2, 11, rowOf({{23, "Woo Hoo!-"}, {33, "\\o/"}})},
                 {2, 12, rowOf({{34, "1"}})},
                 {2, 13, rowOf({{33, "/ \\"}})},
                 {2, 14, ""},
                 {2, 15, champion},
                 {2, 16, ""},
                 {3, 11, "                            THE END."},
                 {3, 12, ""},
                 {4, 12, ""},
                 {4, 14, ""},
                 {5, 16, ""},
                 {6, 17, " Greetz and thanx to all others who helped to create this game :)"},
                 {7, 18, ""},
                 {7, 19, kGoAway},
                 {7, 20, ""},
             });
  EXPECT_EQ(c.shots[1].text.substr(0, 10), std::string(10, '\n'));
  EXPECT_EQ(c.shots[2].text.substr(0, 10), std::string(10, '\n'));
  // Comparing the whole text, not just row 11, proves that nothing of the champion frames is left
  // below the end line.
  EXPECT_EQ(c.shots[3].text, std::string(10, '\n') + "                            THE END.");
  // Each credit line: one blank row, then the line at indent 1, then 3 s.
  for (int credit = 0; credit < 3; ++credit) {
    // Credit 0 is shot 4 with its line on row 13, credit 1 is shot 5 on row 15, and credit 2 is
    // shot 6 on row 17. The row below must still be blank, as the next credit has not been written
    // yet.
    const Snapshot& shot = c.shots[static_cast<std::size_t>(4 + credit)];
    const std::string row = trimmedRow(shot, 13 + 2 * credit);
    EXPECT_EQ(row.find_first_not_of(' '), 1u) << credit;
    EXPECT_EQ(trimmedRow(shot, 14 + 2 * credit), "") << credit;
  }
  const std::string programmers = trimmedRow(c.shots[4], 13);
  const std::string testers = trimmedRow(c.shots[5], 15);
  // These two credits are checked by their form alone: both join names with "and", and the second
  // also has a comma in its list.
  EXPECT_NE(programmers.find(" and "), std::string::npos);
  EXPECT_NE(testers.find(" and "), std::string::npos);
  EXPECT_NE(testers.find(", "), std::string::npos);
  EXPECT_FALSE(c.shots[7].timed);
}

TEST(Coronation, TwentyOneSecondsFromTheCongratulationToTheClosingLine) {
  Crowned c("Ahmed");
  ASSERT_EQ(c.shots.size(), 8u);
  // The end of the range is exclusive, so this copies shots 1 to 6, the six timed ones between the
  // two key waits.
  const std::vector<Snapshot> frames(c.shots.begin() + 1, c.shots.begin() + 7);
  for (const Snapshot& snap : frames) {
    EXPECT_TRUE(snap.timed);
  }
  expectEachLasts(frames, c.shots[7].at, {3, 4, 5, 3, 3, 3});
  // This span starts at the congratulation's own wait, yet the expected sum is still 3 + 4 + 5 + 3
  // + 3 + 3 = 21. The key is already queued, so that wait must add no time.
  expectLasts(c.shots[7].at - c.shots[0].at, {3, 4, 5, 3, 3, 3});
}

// The line is the indent of 19, the name and the title of 24 characters, so a name of up to 37
// fits in 80 columns. At 38 the sum is 81, and the title moves whole to row 16, its leading space
// now at column 0.
TEST(Coronation, TheChampionLineFitsTheNameOrMovesTheTitleDown) {
  const std::string title = " Kradox Fighter Champion";
  const std::string indent(19, ' ');
  struct Case {
    std::string name;
    std::string row15;
    std::string row16;
  };
  const Case cases[] = {
      {"", indent + title, ""},
      {"Ahmed", indent + "Ahmed" + title, ""},
      // 19 + 37 + 24 is the whole row: the line end adds no empty row.
      {std::string(37, 'n'), indent + std::string(37, 'n') + title, ""},
      {std::string(38, 'n'), indent + std::string(38, 'n'), title},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.size());
    Crowned c(k.name);
    ASSERT_EQ(c.shots.size(), 8u);
    // Both champion frames carry the line, so the second must place the name and title just as the
    // first does.
    for (std::size_t frame = 1; frame <= 2; ++frame) {
      EXPECT_EQ(trimmedRow(c.shots[frame], 15), k.row15) << frame;
      EXPECT_EQ(trimmedRow(c.shots[frame], 16), k.row16) << frame;
      EXPECT_EQ(trimmedRow(c.shots[frame], 17), "") << frame;
    }
  }
  // With an empty name the title's leading space stands at column 19.
  Crowned nameless("");
  EXPECT_EQ(nameless.shots[1].screen.rowText(15).substr(19, 2), " K");
  Crowned five("Ahmed");
  // "Ahmed" fills columns 19 to 23, so the title's space falls on column 24 and its first letter
  // on 25.
  EXPECT_EQ(five.shots[1].screen.rowText(15).substr(24, 2), " K");
}

}  // namespace
}  // namespace kradox::testing
