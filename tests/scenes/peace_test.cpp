// The master's offer of a draw and the peace ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_harness.h"
#include "support/scene_runs.h"
#include "support/screen_checks.h"
#include "support/transcript_checks.h"

namespace kradox::testing {
namespace {

// Shared by the offer, which prints these rows, and by the reply test, which expects to find them
// once although the reply is read five times.
const std::vector<std::string> kMenu = {
    "What do you answer?",
    "(a) No way you old giffer! I'm gonna kick your ass!",
    "(b) Okay then. I agree. Violence is not the answer. Lets be friends",
    "(c) Tell you what, lets play paper, scissors, stone to decide.",
};
// The answer to a reply that is not on the menu.
const std::string kDeaf =
    "You'll have to speak up, The Grand Master is going a bit deaf in his old age";

// The name line without its name is 43 + 28 = 71 columns, both inner spaces counted, so a name of
// up to nine letters fits on one row of 80.
const std::string kNameLineStart = "  After an unsuccessful radio career as DJ ";
const std::string kNameLineEnd = " you retire to a bungalow in";
const std::string kCroydon =
    "  Croydon, spending the rest of your life playing dominoes and drinking vast";
const std::string kTheEnd = at(33, "THE END.");

// --- DrawOffer and DrawOfferReply ------------------------------------------------

TEST(DrawOffer, TheMenuStandsUnderWhatWasThereWithoutAClear) {
  SceneBench b;
  // Stands for the picture the offer is printed under; it must still be on row 1 afterwards.
  b.console.printLine("the last frame");
  EXPECT_EQ(b.run(scenes::drawOffer), SceneId::DrawOfferReply);
  std::string expected = "the last frame";
  for (const std::string& row : kMenu) {
    expected += "\n" + row;
  }
  EXPECT_EQ(b.text(), expected);
  // One row from before and four of the menu leave the cursor on row 6, where the reply will be
  // read.
  EXPECT_EQ(b.console.screen().row, 6);
}

TEST(DrawOfferReply, EachLetterHasItsRoad) {
  struct Case {
    const char* reply;
    SceneId next;
  };
  for (const Case c :
       {Case{"a", SceneId::FaceOff}, Case{"b", SceneId::AgreeToPeace},
        Case{"c", SceneId::PaperScissorsStone}, Case{" c ", SceneId::PaperScissorsStone}}) {
    SCOPED_TRACE(c.reply);
    SceneBench b;
    b.platform.answer(std::string(c.reply) + "\n");
    EXPECT_EQ(b.run(scenes::drawOfferReply), c.next);
    EXPECT_EQ(b.text().find(kDeaf), std::string::npos);
    // No time has passed, so a good reply leads on without a pause.
    EXPECT_EQ(b.platform.now(), 0);
  }
}

TEST(DrawOfferReply, OtherRepliesAreNotHeardAndReadAgainWithoutTheMenu) {
  SceneBench b;
  b.run(scenes::drawOffer);
  // Five replies for five runs of the scene, the third of them Enter alone. Each run must take
  // just one, or the replies would no longer match the loop below.
  b.platform.answer("A\nyes\n\nd\nc\n");
  for (const char* reply : {"A", "yes", "", "d"}) {
    EXPECT_EQ(b.run(scenes::drawOfferReply), SceneId::DrawOfferReply);
    // The reply is kept as typed even when it is refused.
    EXPECT_EQ(b.game.offerReply, reply);
  }
  EXPECT_EQ(b.run(scenes::drawOfferReply), SceneId::PaperScissorsStone);
  std::vector<std::string> rows = kMenu;
  // A refused reply fills two rows, the prompt with what was typed and the deaf line. With four
  // menu rows and the last "? c" that makes 4 + 8 + 1 = 13 rows, few enough that nothing scrolls
  // and row 1 still holds the top of the menu.
  for (const std::string typed : {"? A", "? yes", "?", "? d"}) {
    rows.push_back(typed);
    rows.push_back(kDeaf);
  }
  rows.emplace_back("? c");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(trimmed(b.row(1 + static_cast<int>(i))), rows[i]) << i;
  }
  EXPECT_EQ(b.platform.now(), 0);
}

// --- AgreeToPeace and PeaceEnding ------------------------------------------------------

TEST(AgreeToPeace, OneSecondThenThePeace) {
  SceneBench b;
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::agreeToPeace), SceneId::PeaceEnding);
  // A single wait, the pause itself, and no key is asked for.
  ASSERT_EQ(b.blocks.size(), 1u);
  expectLasts(b.platform.now(), {1});
}

TEST(PeaceEnding, BothFiguresDeclareTheirLoveForSixSeconds) {
  SceneBench b;
  // A leftover prompt; the ten line ends expected at the start of the text show that it was
  // cleared away.
  b.console.printLine("? b");
  b.recordBlocks();
  EXPECT_EQ(b.run(scenes::peaceEnding), SceneId::PeaceSpeech);
  ASSERT_EQ(b.blocks.size(), 1u);
  const Snapshot& shot = b.blocks[0];
  EXPECT_TRUE(shot.timed);
  EXPECT_EQ(shot.text.substr(0, 10), std::string(10, '\n'));
  // An expected row gives the index of the shot, the row number and the text; rowOf sets each
  // piece at its column. The two speeches share their rows with the figures between them, so a
  // piece that is a column out moves against the drawing.
  expectRows(
      {shot},
      {
          {0, 11,
           rowOf({{3, "Yeah, man, violence-"}, {33, "o"}, {39, "()"}, {44, "- And I love you"}})},
          {0, 12,
           rowOf({{3, "is heavy. There should be"},
                  {32, "(1)"},
                  {38, "<||>"},
                  {46, "you too, man"}})},
          {0, 13, rowOf({{3, "more love and peace in"}, {32, "/ \\"}, {39, "/\\"}})},
          {0, 14, at(3, "the world. I love you man.")},
          {0, 15, ""},
      });
  expectLasts(b.platform.now(), {6});
  EXPECT_EQ(b.game.loopCounter, 11.0f);
}

// Both speeches, each over its rows, are said as they stand.
TEST(PeaceEnding, SaysBothSpeechesAsTheyStand) {
  SceneBench b;
  b.run(scenes::peaceEnding);
  // A count above zero keeps the bench's check from passing just because no line was there to
  // compare.
  EXPECT_GT(b.saidIsShown.linesChecked(), 0u);  // each bench checks them
}

// --- PeaceSpeech ------------------------------------------------------------------------

TEST(PeaceSpeech, TheHippiePortraitThenTheEpilogueThenTheEnd) {
  SceneBench b;
  b.game.playerName = "Kevin";
  b.recordBlocks();
  // Two keys without Enter, one for the portrait's wait and one for the last.
  b.platform.answer("xy");
  EXPECT_EQ(b.run(scenes::peaceSpeech), SceneId::End);
  // Two key waits follow each other, so every block counts here.
  const std::vector<Snapshot>& shots = b.blocks;
  ASSERT_EQ(shots.size(), 3u);

  // The heading alone for 2 s.
  EXPECT_TRUE(shots[0].timed);
  // The whole text is compared, so nothing of the portrait may show before the 2 s are over.
  EXPECT_EQ(shots[0].text, std::string(5, '\n') + "    Grand Master Kradox says...");
  expectLasts(shots[1].at - shots[0].at, {2});

  // The portrait, its speech from the nose row down, and a wait for any key.
  EXPECT_FALSE(shots[1].timed);
  // Fourteen rows, on rows 6 to 19, with the eyes on row 12 and the nose on row 13.
  const std::vector<std::string> portrait = {
      "    Grand Master Kradox says...",
      "",
      "",
      at(17, "_______________"),
      at(16, "/  ,__,   ,__,  \\"),
      at(15, "|                 |"),
      at(15, "|   (-|-) (-|-)   |"),
      at(15, "|        O        |  - Like, violence solves nothing, dude. We"),
      at(15, "|  __         __  |    should all wear flowers in our hair,"),
      at(15, "|  \\ \\_______/ /  |    live in teepees and take lots of"),
      at(15, "|    \\_______/    |    totally cosmic drugs, man."),
      at(16, "\\_______________/"),
      at(20, "|       |"),
      " Press any key to continue being a spaced out dude...",
  };
  for (std::size_t i = 0; i < portrait.size(); ++i) {
    EXPECT_EQ(trimmedRow(shots[1], 6 + static_cast<int>(i)), portrait[i]) << i;
  }
  EXPECT_EQ(trimmedRow(shots[1], 20), "");
  // The columns the portrait keeps: edges, eyes, grin and speech.
  const std::string brow = shots[1].screen.rowText(10);
  EXPECT_EQ(brow.substr(16, 17), "/  ,__,   ,__,  \\");
  EXPECT_EQ(shots[1].screen.rowText(12).find("(-|-)"), 19u);
  EXPECT_EQ(shots[1].screen.rowText(14).find("__"), 18u);
  EXPECT_EQ(shots[1].screen.rowText(14).rfind("__"), 29u);
  // The edge of the face is at 33, and two spaces later the dash that opens the speech is at 36.
  EXPECT_EQ(shots[1].screen.rowText(13).find('-', 20), 36u);

  // The epilogue, naming the player, and the last wait.
  EXPECT_FALSE(shots[2].timed);
  // Eleven rows, on rows 6 to 16; the line with the player's name is the seventh and so stands on
  // row 12.
  const std::vector<std::string> epilogue = {
      "  The two of you turn into hippies and move into a brightly coloured tent",
      "  in Bognor Regis. A few months later the Grand Master dies after falling",
      "  out of a tree. You live on in your teepee until a passing tourist points",
      "  out to you that you are being very, very sad.",
      "",
      "  After disposing of the body in a nearby river, you head back to civilisation.",
      kNameLineStart + "Kevin" + kNameLineEnd,
      kCroydon,
      "  quantities of gin.",
      "",
      kTheEnd,
  };
  EXPECT_EQ(shots[2].text.substr(0, 5), std::string(5, '\n'));
  for (std::size_t i = 0; i < epilogue.size(); ++i) {
    EXPECT_EQ(trimmedRow(shots[2], 6 + static_cast<int>(i)), epilogue[i]) << i;
  }
  EXPECT_EQ(trimmedRow(shots[2], 17), "");
  // This looks at the expected rows themselves, which the loop above has just matched with the
  // screen: a row with text starts two columns in, and with this short name none reaches the 80th
  // column.
  for (const std::string& row : epilogue) {
    EXPECT_TRUE(row.empty() || row.rfind("  ", 0) == 0) << row;
    EXPECT_LT(row.size(), 80u) << row;
  }
  // Both keys were taken, so the scene did wait twice.
  EXPECT_EQ(b.platform.pendingAnswers(), 0u);
}

// The row breaks before a part that would pass 80 columns. Nine letters give 43 + 9 + 28 = 80 and
// stay on one row; ten give 81, and the ending moves down. A name of 37 still fits after the
// start, 43 + 37 = 80, but one of 38 does not and moves down together with the ending.
TEST(PeaceSpeech, TheNameLineFollowsTheFitRule) {
  const std::string nine(9, 'n');
  const std::string ten(10, 'n');
  const std::string long37(37, 'n');
  const std::string long38(38, 'n');
  struct Case {
    std::string name;
    std::vector<std::string> rows;  // from the 12th row on
  };
  const Case cases[] = {
      // Nothing is added or removed around the name.
      {"", {"  After an unsuccessful radio career as DJ  you retire to a bungalow in", kCroydon}},
      {"Kevin", {kNameLineStart + "Kevin" + kNameLineEnd, kCroydon}},
      // 80 columns exactly: the next row follows with no empty row between.
      {nine, {kNameLineStart + nine + kNameLineEnd, kCroydon}},
      {ten, {kNameLineStart + ten, kNameLineEnd, kCroydon}},
      {long37, {kNameLineStart + long37, kNameLineEnd, kCroydon}},
      {long38, {trimmed(kNameLineStart), long38 + kNameLineEnd, kCroydon}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    SceneBench b;
    b.game.playerName = c.name;
    b.platform.answer("xy");
    EXPECT_EQ(b.run(scenes::peaceSpeech), SceneId::End);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(trimmed(b.row(12 + static_cast<int>(i))), c.rows[i]) << i;
    }
    // After the rows listed come the gin line, an empty row and then the end: 12 + 2 + 2 = 16 for
    // a short name, 17 when the name line takes one row more.
    const int end = 12 + static_cast<int>(c.rows.size()) + 2;
    EXPECT_EQ(trimmed(b.row(end)), kTheEnd);
    // The fitting is a matter of layout; the stored name must come out as it went in.
    EXPECT_EQ(b.game.playerName, c.name);
  }
}

// --- Whole games ending in peace ------------------------------------------------------------

TEST(PeaceRoads, AgreeingEndsInPeaceAfterTwoKeyWaits) {
  Game game;
  game.recordBlocks();
  // The name, "a" to go on, "b" to agree, then two single keys for the portrait and the epilogue.
  game.answer("Brudle\na\nb\nxy");
  EXPECT_EQ(game.play(), script::Ending::Scene);
  const std::vector<SceneId> road = {
      SceneId::Welcome,      SceneId::Challenge,   SceneId::ChallengeQuestion,
      SceneId::Encounter,    SceneId::DrawOffer,   SceneId::DrawOfferReply,
      SceneId::AgreeToPeace, SceneId::PeaceEnding, SceneId::PeaceSpeech,
  };
  EXPECT_EQ(game.road, road);
  EXPECT_EQ(game.platform.pendingAnswers(), 0u);
  EXPECT_TRUE(game.platform.finished());
  // "Brudle" makes a name line of 43 + 6 + 28 = 77 columns, which fits on one row, so the end
  // stands on row 16.
  EXPECT_EQ(trimmed(game.platform.row(16)), kTheEnd);

  // From the reply "b": 1 s, the peace frame 6 s, the heading 2 s, then the key wait.
  const auto first = [&](auto&& pred) {
    for (const Snapshot& snap : game.blocks) {
      if (pred(snap)) {
        return snap;
      }
    }
    ADD_FAILURE() << "no such screen";
    return Snapshot{};
  };
  // The wait for a key with the menu on the screen: its stamp is the moment the reply is given,
  // from which the peace is timed.
  const Snapshot reply = first([](const Snapshot& snap) {
    return !snap.timed && trimmedRow(snap, 15) == "What do you answer?";
  });
  const Snapshot frame = first([](const Snapshot& snap) {
    return snap.timed && trimmedRow(snap, 11).find("Yeah, man, violence-") == 3;
  });
  const Snapshot speech = first([](const Snapshot& snap) {
    return !snap.timed &&
           trimmedRow(snap, 19) == " Press any key to continue being a spaced out dude...";
  });
  expectLasts(frame.at - reply.at, {1});
  // Two pauses lie between these screens, 6 s for the frame and 2 s for the heading, 8 s in all.
  expectLasts(speech.at - frame.at, {6, 2});
}

}  // namespace
}  // namespace kradox::testing
