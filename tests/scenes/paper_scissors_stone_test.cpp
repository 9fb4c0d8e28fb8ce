// Paper, scissors, stone against the master, and the lesson after a loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"

namespace kradox::testing {
namespace {

using Picture = std::vector<std::string>;

// Like the other two pictures this has six rows, and the nine-pairs test counts on that: its row
// numbers, the scroll after the master's stone above all, come from the heights added up.
const Picture kPaper = {
    " ,-------------.", " |             |", " |             |",
    " |             |", " |             |", " |_____________|",
};
const Picture kScissors = {
    "  ____         __", " / __ \\       / /", " \\_____ \\__ / /",
    "  _____> __ <",     " / __  /    \\ \\",  " \\___/        \\_\\",
};
const Picture kStone = {
    "  __________",   " / .     ,  \\", "|,      .    |",
    "| .    ,   . |", "|   ,    ,   |", " \\__________/",
};

// One hand as it is typed, printed, drawn and described. `picture` is a reference to one of the
// constants above, so a hand costs no copy.
struct Hand {
  const char* reply;
  std::string heroLine;
  std::string masterLine;
  const Picture& picture;
  const char* name;  // as a listener hears the picture named
};
// The order carries meaning: a hero's hand is an index from 0 and the master's draw counts from 1,
// so draw 2 is kHands[1], the scissors. Paper's hero line starts with a space and the other two do
// not; rows are compared with their leading spaces, so the difference has to stay.
const Hand kHands[] = {
    {"a", " You Chose... Paper", at(28, "...Paper!"), kPaper, "paper"},
    {"b", "You Chose... Scissors", at(28, "...Scissors"), kScissors, "scissors"},
    {"c", "You Chose... Stone", at(28, "...Stone"), kStone, "stone"},
};

// The result numbers in the cases below go with these lines: 1 is the win, 2 the loss and 3 the
// draw.
const std::string kWin = at(14, "YOU WIN!");
const std::string kLose = at(9, "Too bad sucker- YOU LOSE!");
const std::string kTie = at(6, "Oh my god- It's a draw! Have a rematch!");

// Eleven rows, standing on rows 6 to 16, which leaves row 17 for the prompt.
const std::vector<std::string> kRules = {
    at(11, "=======PAPER, SCISSORS, STONE======="),
    "",
    "",
    " Can you handle the pressure?",
    "",
    "Remember: Stone beats Scissors",
    at(10, "Scissors beats Paper"),
    at(10, "Paper beats Stone"),
    "",
    "What do you decide?",
    "(a)Paper (b)Scissors (c)Stone",
};

// Five line ends at the very start mean rows 1 to 5 are empty, so text left from an earlier scene
// would fail here before the rules are compared.
void expectRules(const Snapshot& snap) {
  EXPECT_EQ(snap.text.substr(0, 5), std::string(5, '\n'));
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    EXPECT_EQ(trimmedRow(snap, 6 + static_cast<int>(i)), kRules[i]) << i;
  }
}

// --- PaperScissorsStone ----------------------------------------------------------

TEST(PaperScissorsStone, TheRulesAndTheChoice) {
  SceneBench b;
  // A row left over from the scene before: it would stand in row 1, so the empty top rows in
  // expectRules show that the screen was cleared.
  b.console.printLine("? c");
  b.recordBlocks();
  b.random.rig(1, 3);
  b.platform.answer("a\n");
  b.run(scenes::paperScissorsStone);
  ASSERT_FALSE(b.blocks.empty());
  // An untimed block is a wait for a key: the rules must be complete when the player is first
  // asked.
  EXPECT_FALSE(b.blocks[0].timed);
  expectRules(b.blocks[0]);
  EXPECT_EQ(trimmedRow(b.blocks[0], 17), "?");
  EXPECT_EQ(b.game.loopCounter, 6.0f);
}

TEST(PaperScissorsStone, EachOfTheNinePairsGivesItsResultAndRoad) {
  // `hero` is an index into kHands from 0, `master` the drawn number from 1 to 3.
  struct Case {
    std::size_t hero;
    std::int16_t master;
    std::int16_t result;
    const std::string& line;
    SceneId next;
  };
  // All nine pairs. For example {0, 2, 2, ...} is paper against draw 2, scissors: result 2, the
  // losing line, and on to the lesson. A draw leads back to the same scene and a win to the
  // lament.
  const Case cases[] = {
      {0, 1, 3, kTie, SceneId::PaperScissorsStone}, {0, 2, 2, kLose, SceneId::PssLesson},
      {0, 3, 1, kWin, SceneId::MasterLament},       {1, 1, 1, kWin, SceneId::MasterLament},
      {1, 2, 3, kTie, SceneId::PaperScissorsStone}, {1, 3, 2, kLose, SceneId::PssLesson},
      {2, 1, 2, kLose, SceneId::PssLesson},         {2, 2, 1, kWin, SceneId::MasterLament},
      {2, 3, 3, kTie, SceneId::PaperScissorsStone},
  };
  for (const Case& c : cases) {
    const Hand& hero = kHands[c.hero];
    const Hand& master = kHands[c.master - 1];
    SCOPED_TRACE(std::string(hero.reply) + " against " + master.masterLine);
    SceneBench b;
    b.recordBlocks();
    b.random.rig(c.master, 3);
    b.platform.answer(std::string(hero.reply) + "\n");
    EXPECT_EQ(b.run(scenes::paperScissorsStone), c.next);
    // No rig left means the scene took the draw that was set, so the result below comes from the
    // hand in the table.
    EXPECT_EQ(b.random.rigsLeft(), 0u);
    EXPECT_EQ(b.game.pssReply, hero.reply);
    EXPECT_EQ(b.game.outcome, c.master);
    EXPECT_EQ(b.game.pssResult, c.result);

    // The read, then the pauses of 3, 2 and 3 s.
    const std::vector<Snapshot> shots = steps(b.blocks);
    // The reply is two keys, the letter and Enter, but counts as one step here; the three pauses
    // follow as shots 1 to 3.
    ASSERT_EQ(shots.size(), 4u);
    const Snapshot& mine = shots[1];
    const Snapshot& both = shots[2];
    const Snapshot& result = shots[3];

    // The hero's hand alone while the master makes up his mind.
    std::vector<std::string> rows = {hero.heroLine, ""};
    rows.insert(rows.end(), hero.picture.begin(), hero.picture.end());
    rows.emplace_back("");
    rows.emplace_back(" Grand Master Kradox Chose...");
    EXPECT_EQ(mine.text.substr(0, 5), std::string(5, '\n'));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(trimmedRow(mine, 6 + static_cast<int>(i)), rows[i]) << i;
    }
    // The row where the master's line will come is still empty during the first pause.
    EXPECT_EQ(trimmedRow(mine, 16), "");

    // The master's hand below it; only his stone has an empty row first.
    rows.push_back(master.masterLine);
    if (c.master == 3) {
      rows.emplace_back("");
    }
    rows.insert(rows.end(), master.picture.begin(), master.picture.end());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(trimmedRow(both, 6 + static_cast<int>(i)), rows[i]) << i;
    }
    // The first free row after both hands: 10 + 1 + 6 = 17 rows make it row 23, and the extra
    // empty row before the stone makes it 24.
    const int resultRow = 6 + static_cast<int>(rows.size());
    EXPECT_EQ(trimmedRow(both, resultRow), "");
    // After the master's stone the result line takes the 24th row, and its
    // line end scrolls the screen up by one.
    const int scrolled = resultRow == 24 ? 1 : 0;
    rows.push_back(c.line);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // After a scroll the list starts on row 5 instead of 6, and the result stands on row 23.
      EXPECT_EQ(trimmedRow(result, 6 - scrolled + static_cast<int>(i)), rows[i]) << i;
    }
    // This is row 24 in both cases: 23 + 1 - 0 or 24 + 1 - 1.
    EXPECT_EQ(trimmedRow(result, resultRow + 1 - scrolled), "");

    // A block is stamped when its wait begins, so a pause lasts until the next block's stamp; the
    // last one is measured to the clock's time after the scene.
    expectLasts(both.at - mine.at, {3});
    expectLasts(result.at - both.at, {2});
    expectLasts(b.platform.now() - result.at, {3});

    // A listener hears which hand each picture shows, and whose it is.
    std::vector<std::string> pictures;
    for (const std::string& line : b.platform.transcript().lines()) {
      // Picture descriptions are the transcript lines that open with a bracket. The test for an
      // empty line comes first because front() needs a character.
      if (!line.empty() && line.front() == '[') {
        pictures.push_back(line);
      }
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0].find("hero"), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[0].find(hero.name), std::string::npos) << pictures[0];
    EXPECT_NE(pictures[1].find("master"), std::string::npos) << pictures[1];
    EXPECT_NE(pictures[1].find(master.name), std::string::npos) << pictures[1];
  }
}

TEST(PaperScissorsStone, OtherRepliesAreRefusedWithoutADrawAndTheScreenComesAnew) {
  // Capitals, whole words and a reply that merely begins with a good letter are all refused, as is
  // Enter alone.
  for (const char* reply : {"A", "paper", "d", "", "ab", "C"}) {
    SCOPED_TRACE(reply);
    SceneBench b;
    // A value outside the draws 1 to 3, so that a draw made for a refused reply would show as a
    // change.
    b.game.outcome = 7;
    b.recordBlocks();
    b.random.rig(2, 3);
    // Both replies are queued at once: the refused one for the first run and "b" for the second,
    // which also uses the rig still left.
    b.platform.answer(std::string(reply) + "\nb\n");
    EXPECT_EQ(b.run(scenes::paperScissorsStone), SceneId::PaperScissorsStone);
    EXPECT_EQ(b.game.pssReply, reply);
    EXPECT_EQ(b.random.rigsLeft(), 1u);
    EXPECT_EQ(b.game.outcome, 7);
    // The screen is cleared before the scene comes round again.
    EXPECT_EQ(b.text(), "");

    const std::vector<Snapshot> shots = steps(b.blocks);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(shots[1].timed);
    // Trailing spaces are trimmed from the row, so an empty reply leaves the bare question mark.
    const std::string typed = std::string(reply).empty() ? "?" : "? " + std::string(reply);
    EXPECT_EQ(trimmedRow(shots[1], 17), typed);
    EXPECT_EQ(trimmedRow(shots[1], 18), "Answer a, b, or c");
    expectLasts(b.platform.now() - shots[1].at, {3});

    // Round again: the whole screen is shown anew and this time it counts.
    b.blocks.clear();
    EXPECT_EQ(b.run(scenes::paperScissorsStone), SceneId::PaperScissorsStone);
    ASSERT_FALSE(b.blocks.empty());
    expectRules(b.blocks[0]);
    EXPECT_EQ(trimmedRow(b.blocks[0], 18), "");
    // Scissors against the rigged 2, scissors again, is a draw.
    EXPECT_EQ(b.game.pssResult, 3);
  }
}

TEST(PaperScissorsStone, ATiedGameIsPlayedAgainWithoutALesson) {
  Game game;
  // The name, "a" and the first "c" lead to the game by way of the draw offer. Then stone meets
  // the rigged 3, stone, for a draw, and stone meets the rigged 2, scissors, for a win.
  game.answer("Brudle\na\nc\nc\nc\n");
  game.rig(3, 3).rig(2, 3);
  game.play();
  // Six scenes, from Welcome to DrawOfferReply, come before the first game.
  const std::vector<SceneId> tail(game.road.begin() + 6, game.road.end());
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[0], SceneId::PaperScissorsStone);
  EXPECT_EQ(tail[1], SceneId::PaperScissorsStone);
  EXPECT_EQ(tail[2], SceneId::MasterLament);
}

// --- PssLesson ------------------------------------------------------------------------

TEST(PssLesson, TheLessonStandsElevenRowsDownForThreeSeconds) {
  SceneBench b;
  // The whole text is compared below, so this row would show up if the lesson did not clear the
  // screen.
  b.console.printLine("YOU LOSE!");
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::pssLesson), SceneId::SecondChance);
  ASSERT_EQ(b.blocks.size(), 1u);
  EXPECT_TRUE(b.blocks[0].timed);
  EXPECT_EQ(b.blocks[0].text,
            std::string(11, '\n') +
                at(10, "You have a lot to learn if you want to become great in\n") +
                at(16, "the noble art of paper, scissors, stone."));
  EXPECT_EQ(b.game.loopCounter, 11.0f);
  // The bench's clock starts at 0, so the time now is the length of the whole scene.
  expectLasts(b.platform.now(), {3});
}

TEST(PssLesson, ALostGameTeachesItsLessonThenOffersASecondChance) {
  Game game;
  game.recordBlocks();
  // The last "a" is paper, and the rigged 2 is scissors, so the hero loses.
  game.answer("Brudle\na\nc\na\n");
  game.rig(2, 3);
  game.play();
  const std::vector<SceneId> tail(game.road.begin() + 6, game.road.end());
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail[0], SceneId::PaperScissorsStone);
  EXPECT_EQ(tail[1], SceneId::PssLesson);
  EXPECT_EQ(tail[2], SceneId::SecondChance);
}

}  // namespace
}  // namespace kradox::testing
