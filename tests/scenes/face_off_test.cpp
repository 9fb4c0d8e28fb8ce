// The face-off, the headbutt, the second chance, the wise words and the plea.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "transcript/speakable.h"

namespace kradox::testing {
namespace {

// Drives the last scenes of the game one at a time on a fresh bench, with typed replies queued
// beforehand, and checks the scene that comes next, the reply kept in the game state and the
// screen wherever the scene blocks. Recording has to be switched on before the scene runs; steps
// then reduces the raw blocks to pauses and reads, so an index into shots is a place in the
// scene's order. Time is virtual, so pause lengths are differences between snapshot times. The
// last two tests play whole games from the name onward and compare the road of scenes taken.
const std::string kTooSlow =
    "              You must be quicker than that to defeat the Grand Master!";

// --- FaceOff ---------------------------------------------------------------

TEST(FaceOff, ShowsTheMasterCloseUpAndAsks) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("a\n");
  EXPECT_EQ(b.run(scenes::faceOff), SceneId::TelekineticVictory);
  const std::vector<Snapshot> shots = steps(b.blocks);
  // A single untimed step means the scene stops once, for the reply, and does not pause after an
  // attack.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_FALSE(shots[0].timed);
  // Ten line ends put the first line of the picture on row 11, where the expected rows start.
  EXPECT_EQ(shots[0].text.substr(0, 10), std::string(10, '\n'));
  // Entries hold the shot index, the screen row counted from 1 and the row's text; the columns
  // given to rowOf count from 0.
  expectRows(shots, {
                        {0, 11, rowOf({{34, "o"}, {38, "()"}, {43, "-Fine.I'll kill you then."}})},
                        {0, 12, rowOf({{33, "(1)"}, {37, "<||>"}})},
                        {0, 13, rowOf({{33, "/ \\"}, {38, "/\\"}})},
                        {0, 14, "You are face to face with The Grand Master Kradox."},
                        {0, 15, "Do you (a) attack (b) plead for mercy (c) wait"},
                        {0, 16, "?"},
                    });
  EXPECT_EQ(b.game.faceOffReply, "a");
}

TEST(FaceOff, PleadingGoesToThePlea) {
  SceneBench b;
  b.platform.answer("b\n");
  EXPECT_EQ(b.run(scenes::faceOff), SceneId::Plea);
  // Pleading shares the prompt with waiting but must leave without the rebuke that the slow road
  // prints.
  EXPECT_EQ(b.text().find(kTooSlow), std::string::npos);
}

TEST(FaceOff, WaitingAndEveryOtherReplyIsTooSlow) {
  // The reply is compared whole and with its case: "A" is not an attack, "ab" does not count by
  // its first letter, and a bare Enter is treated like "c".
  for (const char* reply : {"c", "", "A", "d", "ab"}) {
    SCOPED_TRACE(reply);
    SceneBench b;
    b.recordBlocks();
    b.platform.answer(std::string(reply) + "\n");
    EXPECT_EQ(b.run(scenes::faceOff), SceneId::Headbutt);
    const std::vector<Snapshot> shots = steps(b.blocks);
    // The first step is the read, the second the pause that holds the rebuke on the screen.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_TRUE(shots[1].timed);
    // The prompt's "?" is on row 16 and the Enter ends that row, so the rebuke lands on row 17.
    EXPECT_EQ(trimmedRow(shots[1], 17), kTooSlow);
    // Measured from the start of the pause to the end of the scene, so a further wait after the 3
    // seconds would fail here.
    expectLasts(b.platform.now() - shots[1].at, {3});
    EXPECT_EQ(b.game.faceOffReply, reply);
  }
}

// --- Headbutt ----------------------------------------------------------------

TEST(Headbutt, FiveFramesOfTheSonicHeadbutt) {
  SceneBench b;
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::headbutt), SceneId::SecondChance);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 5u);
  // Goes through the raw blocks rather than the reduced steps, so that no untimed read can hide
  // among the frames.
  for (const Snapshot& snap : b.blocks) {
    EXPECT_TRUE(snap.timed);
    EXPECT_EQ(snap.text.substr(0, 10), std::string(10, '\n'));
    // The figures take rows 11 to 13. A frame printed below the previous one instead of on a fresh
    // screen would spill onto this row.
    EXPECT_EQ(trimmedRow(snap, 14), "");
  }
  expectRows(shots,
             {
                 {0, 11, rowOf({{33, "o"}, {37, "(=)"}, {42, "-Sonic headbutt!"}})},
                 {0, 12, rowOf({{32, "(1)"}, {37, "<||>"}})},
                 {0, 13, rowOf({{32, "/ \\"}, {38, "/\\"}})},
                 {1, 11, rowOf({{27, "Arg!- o (= .)"}})},
                 {1, 12, rowOf({{32, "/1-"}, {37, "~||>"}})},
                 {1, 13, rowOf({{33, "|\\"}, {38, "/\\"}})},
                 {2, 11, rowOf({{32, "*(="}, {38, "()"}})},
                 {2, 12, rowOf({{32, "-1-"}, {37, "<||>"}})},
                 {2, 13, rowOf({{33, "\\\\"}, {38, "/\\"}})},
                 {3, 11, rowOf({{20, "Aiieeeee!-"}, {31, "&"}, {38, "()"}})},
                 {3, 12, rowOf({{20, "It burns!"}, {30, "~@1^"}, {37, "<||>"}})},
                 {3, 13, rowOf({{32, "\\\\"}, {38, "/\\"}})},
                 {4, 11, rowOf({{39, "()"}, {43, "-Don't mess wit' the best,"}})},
                 {4, 12, rowOf({{31, ",."}, {38, "/||>"}, {44, "'cos the best don't mess."}})},
                 {4, 13, rowOf({{30, "_&#@_"}, {39, "/\\"}})},
             });
}

TEST(Headbutt, LastsTwelveSecondsWithoutKeys) {
  SceneBench b;
  b.recordBlocks();
  b.run(scenes::headbutt);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 5u);
  // Checks the frames one by one, so that a long frame cannot make up for a short one; the last is
  // measured up to the end of the scene.
  expectEachLasts(shots, b.platform.now(), {2, 2, 2, 2, 4});
  // The same five pauses against the whole elapsed time, 2+2+2+2+4 = 12 seconds, which also
  // catches time spent before the first frame.
  expectLasts(b.platform.now(), {2, 2, 2, 2, 4});
}

// --- SecondChance and SecondChanceReply -----------------------------------------

const std::string kQuestion = " Do you want to continue? (a) Yes (b) No";
// The leading blanks count: the rows compared with this lose their trailing blanks but keep their
// indent.
const std::string kJustReply = "       Just reply a or b!";

TEST(SecondChance, OffersToContinue) {
  SceneBench b;
  // No answer is queued because this scene only prints. The read belongs to SecondChanceReply,
  // which can therefore repeat without printing the offer again.
  EXPECT_EQ(b.run(scenes::secondChance), SceneId::SecondChanceReply);
  EXPECT_EQ(b.text(), std::string(5, '\n') +
                          "  You have failed at the final hurdle.  Perhaps you deserve a\n"
                          "  second chance...\n"
                          "                ...yeah why not.\n"
                          "\n" +
                          kQuestion);
  // Five blank rows, three lines of text and one blank row put the question on row 10. The cursor
  // must already be at the start of row 11, which the compared text alone does not show.
  EXPECT_EQ(b.console.screen().row, 11);
  EXPECT_EQ(b.console.screen().col, 1);
}

TEST(SecondChanceReply, UnknownRepliesComplainAndReadAgainBelowWithoutTheQuestion) {
  SceneBench b;
  // The offer has to run first on the same bench: it leaves the question on row 10 and the cursor
  // on row 11, where the first reply is read.
  b.run(scenes::secondChance);
  // Four replies, one for each run below: "A", "yes", an empty line and "b".
  b.platform.answer("A\nyes\n\nb\n");
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::SecondChanceReply);
  EXPECT_EQ(b.game.continueReply, "A");
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::SecondChanceReply);
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::SecondChanceReply);
  // An empty reply replaces the stored "yes" instead of leaving it in place.
  EXPECT_EQ(b.game.continueReply, "");
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::WiseWordsEnding);
  EXPECT_EQ(b.game.continueReply, "b");
  // Screen rows 10 to 17. The question stands once at the top, then replies and complaints
  // alternate, and the accepted "b" gets no complaint. The empty reply shows as a bare "?" because
  // its trailing blank is trimmed.
  const std::vector<std::string> rows = {kQuestion,  "? A", kJustReply, "? yes",
                                         kJustReply, "?",   kJustReply, "? b"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(trimmed(b.row(10 + static_cast<int>(i))), rows[i]) << i;
  }
}

TEST(SecondChanceReply, YesStartsTheFinalStageAgain) {
  SceneBench b;
  b.platform.answer("a\n");
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::Challenge);
  EXPECT_EQ(b.text().find(kJustReply), std::string::npos);
}

TEST(SecondChanceReply, TheWholeTextAOrBIsCowardlyAndGoesOnWithoutAPause) {
  SceneBench b;
  b.run(scenes::secondChance);
  // Recording starts after the offer has run, so the count below covers the reply scene alone.
  b.recordBlocks();
  // Typing the complaint's own words literally is a third accepted reply, matched as a whole and
  // not as an "a" followed by more text.
  b.platform.answer("a or b\n");
  EXPECT_EQ(b.run(scenes::secondChanceReply), SceneId::CowardEnding);
  const std::vector<Snapshot> shots = steps(b.blocks);
  EXPECT_EQ(trimmed(b.row(12)), "You sad, sad bastard!");
  ASSERT_EQ(shots.size(), 1u);  // the reply only: no pause follows
  EXPECT_FALSE(shots[0].timed);
}

// --- WiseWordsEnding ---------------------------------------------------------

TEST(WiseWordsEnding, ThePartingAdviceWaitsForAKeyWithoutAskingAndEnds) {
  SceneBench b;
  b.recordBlocks();
  // One key without an Enter is enough, since the scene waits for a key and does not read a line.
  b.platform.answer("x");
  EXPECT_EQ(b.run(scenes::wiseWordsEnding), SceneId::End);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(shots[0].timed);
  EXPECT_EQ(shots[0].text, std::string(5, '\n') + "    Grand Master Kradox says...");
  expectLasts(shots[1].at - shots[0].at, {2});
  const Snapshot& shown = shots[1];
  EXPECT_FALSE(shown.timed);

  // The panel in its usual place; the speech beside rows 5 to 10.
  const std::string panel[] = {
      "                 _______________",   "                /               \\",
      "               |    ===   ===    |", "               |   ( o ) ( o )   |",
      "               |        O        |", "               |                 |",
      "               |    _________    |", "               |    \\_______/    |",
      "                \\_______________/", "                    |       |",
  };
  std::string speech;
  // Panel rows 1 to 10 stand on screen rows 9 to 18.
  for (int i = 0; i < 10; ++i) {
    const std::string row = shown.screen.rowText(9 + i);
    const std::string& part = panel[i];
    EXPECT_EQ(row.substr(0, part.size()), part) << "panel row " << i + 1;
    // The speech starts at column 36 beside panel rows 5 to 8 and moves to column 38 beside rows 9
    // and 10.
    const std::size_t textColumn = i < 8 ? 36 : 38;
    if (i < 4) {
      EXPECT_EQ(trimmed(row), part) << "no speech beside panel row " << i + 1;
      continue;
    }
    // The search starts past the panel's own text, so it finds the first mark of the speech. On
    // panel row 5 that is the dash at column 35, one before the words; on the later rows it is the
    // words themselves.
    EXPECT_EQ(row.find_first_not_of(' ', part.size()), i == 4 ? 35u : textColumn)
        << "panel row " << i + 1;
    if (i == 4) {
      EXPECT_EQ(row[35], '-');
    }
    EXPECT_NE(row[textColumn], ' ') << "panel row " << i + 1;
    // Joins the rows with single blanks so that a phrase broken across two rows can still be
    // found; starting at the text column leaves the dash out.
    speech += trimmed(row.substr(textColumn)) + " ";
  }
  EXPECT_NE(speech.find("wise words"), std::string::npos);
  const std::size_t open = speech.find("''If at first you don't succeed");
  ASSERT_NE(open, std::string::npos);
  // Searching from the start of the quotation makes sure its second half comes after the first.
  EXPECT_NE(speech.find("try, try again.''", open), std::string::npos);
  EXPECT_EQ(trimmedRow(shown, 19), "");  // no line asks for the key
  // The panel's last row must also be the last row of the text, with nothing printed beneath it.
  EXPECT_EQ(shown.text.find('\n', shown.text.rfind("|       |")), std::string::npos);
}

// --- Plea ------------------------------------------------------------------------

const std::string kAnswerPrefix = "        |     _______     |  ";

TEST(Plea, TheHeroBegsAndTheMasterAsksWhy) {
  SceneBench b;
  b.recordBlocks();
  // Any reply would do here; the scene needs one to get past its menu and on to the answer.
  b.platform.answer("c\n");
  b.run(scenes::plea);
  const std::vector<Snapshot> shots = steps(b.blocks);
  // Two timed frames, the read below the menu, then the timed answer.
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_TRUE(shots[0].timed);
  EXPECT_TRUE(shots[1].timed);
  EXPECT_FALSE(shots[2].timed);
  EXPECT_TRUE(shots[3].timed);
  expectLasts(shots[1].at - shots[0].at, {2});
  expectLasts(shots[2].at - shots[1].at, {1});
  expectLasts(b.platform.now() - shots[3].at, {5});
  // The second frame's rows are kept in variables because they are expected twice: during its own
  // pause and again above the menu.
  const std::string frame2Head = rowOf({{34, "o"}, {38, "()"}, {42, "-Why should I have pity"}});
  const std::string frame2Body =
      rowOf({{33, "(1)"}, {37, "~||>"}, {43, "on a weakling like you?"}});
  const std::string frame2Legs = rowOf({{33, "/ \\"}, {38, "/\\"}});
  expectRows(shots,
             {
                 {0, 11, rowOf({{19, "No! Please,-"}, {34, "o"}, {38, "()"}})},
                 {0, 12, rowOf({{18, "please don't"}, {33, "(1)"}, {37, "<||>"}})},
                 {0, 13, rowOf({{18, "kill me!"}, {33, "/ \\"}, {38, "/\\"}})},
                 {0, 14, ""},
                 {1, 11, frame2Head},
                 {1, 12, frame2Body},
                 {1, 13, frame2Legs},
                 {1, 14, ""},
                 // The menu goes on below the frame without a clear.
                 {2, 11, frame2Head},
                 {2, 12, frame2Body},
                 {2, 13, frame2Legs},
                 {2, 14, "What do you reply?"},
                 {2, 15, "(a) Because I'm a nice guy."},
                 {2, 16, "(b) Because I'm the best paper, scissors, stone player ever!"},
                 {2, 17, "(c) Because."},
                 {2, 18, "(d) Because you're my dad."},
                 {2, 19, "(e) Because killing is bad and we should all live in peace and harmony."},
                 {2, 20, "(f) Because my mum will kick your head in otherwise."},
                 {2, 21, "(g) Wibble Wubble."},
                 {2, 22, "(h) Because I'm too young to die"},
                 {2, 23, "(i) Waah! Don't hurt me please! Please please!"},
                 {2, 24, "?"},
             });
}

TEST(Plea, TheAnswerPortraitStandsSevenColumnsLeft) {
  SceneBench b;
  b.recordBlocks();
  b.platform.answer("c\n");
  b.run(scenes::plea);
  const std::vector<Snapshot> shots = steps(b.blocks);
  ASSERT_EQ(shots.size(), 4u);
  // Compares the whole screen, so a stray line or a shifted column fails. The panel's top edge
  // starts at column 10, against 17 in the wise words scene, which leaves more room for the answer
  // at its right.
  EXPECT_EQ(shots[3].text, std::string(5, '\n') +
                               "The Grand Master Replies\n"
                               "\n"
                               "\n"
                               "          _______________\n"
                               "         /               \\\n"
                               "        |   ====   ====   |\n"
                               "        |   ( o ) ( o )   |\n"
                               "        |        O        |\n" +
                               kAnswerPrefix +
                               "- Shut up and die!\n"
                               "        |    /       \\    |\n"
                               "        |    \\_______/    |\n"
                               "         \\_______________/\n"
                               "             |       |");
  // The 5 s of the answer end on a cleared screen.
  EXPECT_EQ(b.text(), "");
}

TEST(Plea, EveryReplyGetsItsAnswerAndItsRoad) {
  struct Case {
    const char* reply;
    const char* answer;
    SceneId next;
  };
  // Replies "a" to "i" have their own answers; anything else, a capital letter or an empty line
  // included, shares one answer and leads to the paper, scissors, stone bout. Reply "b" leads
  // there too, so the answer's text is what tells the two cases apart.
  const Case cases[] = {
      {"a", "- Nice? You've already killed over ten people!", SceneId::Headbutt},
      {"b", "- Right- Prove it then!", SceneId::PaperScissorsStone},
      {"c", "- Shut up and die!", SceneId::Headbutt},
      {"d", "- You're lying 'cos I'm a vir...damn-YOU WILL DIE", SceneId::Headbutt},
      {"e", "- Yeah you're right. Peace and love are cool!", SceneId::PeaceEnding},
      {"f", "- Hahahahahahahaha! You really ARE pathetic", SceneId::Headbutt},
      {"g", "- Wibble Wubble? You clearly don't deserve to live", SceneId::PeaceSpeech},
      {"h", "- You're never too young to die!", SceneId::Headbutt},
      {"i", "- Okay. Bye!", SceneId::WiseWordsEnding},
      {"x", "- Make sense goddammit!", SceneId::PaperScissorsStone},
      {"A", "- Make sense goddammit!", SceneId::PaperScissorsStone},
      {"j", "- Make sense goddammit!", SceneId::PaperScissorsStone},
      {"", "- Make sense goddammit!", SceneId::PaperScissorsStone},
      {"ab", "- Make sense goddammit!", SceneId::PaperScissorsStone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    SceneBench b;
    b.recordBlocks();
    b.platform.answer(std::string(c.reply) + "\n");
    EXPECT_EQ(b.run(scenes::plea), c.next);
    const std::vector<Snapshot> shots = steps(b.blocks);
    EXPECT_EQ(b.game.pleaReply, c.reply);
    ASSERT_EQ(shots.size(), 4u);
    // Row 14 is the panel row that carries the answer: five blank rows, the heading on row 6, two
    // more blank rows, then the sixth row of the picture.
    const std::string row = shots[3].screen.rowText(14);
    EXPECT_EQ(trimmed(row), kAnswerPrefix + c.answer);
    // The prefix is 29 characters long, so the dash falls at column 29. The longest answer, for
    // "g", has 50 characters and ends 79 columns into the 80-column row.
    EXPECT_EQ(row.substr(29, 2), "- ");
    // The answer fits on its row: the panel's next row is untouched.
    EXPECT_EQ(trimmedRow(shots[3], 15), "        |    /       \\    |");
    // A listener hears the heading, the picture and the answer alone, as
    // the master's speech; then the screen is cleared.
    const std::vector<std::string>& said = b.platform.transcript().lines();
    // Guards the step back of four lines from the end, which would be out of range on a shorter
    // transcript.
    ASSERT_GE(said.size(), 4u);
    const std::vector<std::string> answerScreen(said.end() - 4, said.end());
    EXPECT_EQ(answerScreen[0], "The Grand Master Replies");
    EXPECT_EQ(answerScreen[1].front(), '[');
    // The dash and its blank are dropped before the comparison, and the rest goes through
    // speakable because the transcript holds the spoken form of the text.
    EXPECT_EQ(answerScreen[2], transcript::speakable(std::string(c.answer).substr(2)));
    EXPECT_EQ(answerScreen[3], "");
  }
}

TEST(Plea, AKeyPressedDuringTheMastersQuestionEndsItAndStartsTheReply) {
  SceneBench b;
  b.recordBlocks();
  // The first frame lasts 2 seconds and the second 1, so a key at 2.5 seconds falls inside the
  // second pause.
  b.platform.pressAt(seconds(2.5), KeyPress::character('b'));
  // The answer supplies just the Enter; the letter has to come from the key pressed early.
  b.platform.answer("\n");
  EXPECT_EQ(b.run(scenes::plea), SceneId::PaperScissorsStone);
  const std::vector<Snapshot> shots = steps(b.blocks);
  EXPECT_EQ(b.game.pleaReply, "b");
  ASSERT_EQ(shots.size(), 4u);
  // The read starts within a tick of the key press rather than after the full 3 seconds.
  EXPECT_LE(shots[2].at, seconds(2.5) + kTick);
  // The early key is already echoed when the read first blocks, so it was kept for the reply and
  // not lost in ending the pause.
  EXPECT_EQ(trimmedRow(shots[2], 24), "? b");
}

// --- Whole games through the final stage ------------------------------------------

TEST(FinalStageRoads, LosingToTheHeadbuttAndTryingAgainThenPleadingForTheWiseWords) {
  Game game;
  // After the name, two times "a" reach the face-off and "c" loses it. "yes" is refused, "a"
  // starts the stage again, two more times "a" lead back to the face-off, "b" pleads, "i" gets the
  // wise words and "x" is the key that ends them.
  game.answer("Brudle\na\na\nc\nyes\na\na\na\nb\ni\nx");
  // Ending by a scene rather than by closed input shows that the script was long enough.
  EXPECT_EQ(game.play(), script::Ending::Scene);
  const std::vector<SceneId> road = {
      SceneId::Welcome,           SceneId::Challenge,         SceneId::ChallengeQuestion,
      SceneId::Encounter,         SceneId::DrawOffer,         SceneId::DrawOfferReply,
      SceneId::FaceOff,           SceneId::Headbutt,          SceneId::SecondChance,
      SceneId::SecondChanceReply, SceneId::SecondChanceReply, SceneId::Challenge,
      SceneId::ChallengeQuestion, SceneId::Encounter,         SceneId::DrawOffer,
      SceneId::DrawOfferReply,    SceneId::FaceOff,           SceneId::Plea,
      SceneId::WiseWordsEnding,
  };
  EXPECT_EQ(game.road, road);
  // Nothing may be left over: an unread key would mean that some scene skipped its read.
  EXPECT_EQ(game.platform.pendingAnswers(), 0u);
}

TEST(FinalStageRoads, AttackingWinsByTelekinesisAndEndsAfterTheCredits) {
  Game game;
  // The third "a" is the attack. The two blanks are bare key presses for the waits that follow it.
  game.answer("Brudle\na\na\na\n  ");
  EXPECT_EQ(game.play(), script::Ending::Scene);
  ASSERT_GE(game.road.size(), 3u);
  // Looks at the last three scenes alone, since the way to the face-off is compared in full by the
  // test above.
  const std::vector<SceneId> tail(game.road.end() - 3, game.road.end());
  EXPECT_EQ(tail, (std::vector<SceneId>{SceneId::FaceOff, SceneId::TelekineticVictory,
                                        SceneId::Coronation}));
  EXPECT_EQ(game.platform.pendingAnswers(), 0u);
  EXPECT_NE(game.platform.text().find("That's all Folks. Go away."), std::string::npos);
}

}  // namespace
}  // namespace kradox::testing
