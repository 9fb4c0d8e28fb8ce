/*
 * Tests the recorder that sits between a console and another platform and hands event lines to a
 * sink. A whole game is played through it in virtual time, and the recorded bytes are replayed on
 * a terminal model that must show what the virtual platform shows. The other tests cover a sink
 * that refuses a line and bells that wait for the next flush.
 */
#include "record/recording_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansi/terminal_model.h"
#include "record/cast_reader.h"
#include "support/game_harness.h"

namespace kradox::record {
namespace {

using ansi::TerminalModel;

// A road (a name, a bout lost, go home) played in virtual time on the
// recorder over the virtual platform; the sink keeps the lines.
class RecordedRoad : public ::testing::Test {
 protected:
  // The keys are queued before the game starts: the name, three replies and a last key to go home.
  // The console writes to the recorder, while the answers and the checks go through the platform
  // beneath it.
  void play(RecordingPlatform& recorder) {
    platform.answer("Hero\na\na\nb\n ");
    console::Console console(recorder, random);
    script::Runner runner(console, scenes::sceneTable());
    runner.run();
  }

  console::VirtualPlatform platform;
  testing::RiggedRandom random;
  std::vector<std::string> lines;
};

void expectShows(const TerminalModel& term, const console::Screen& screen) {
  // A fault means the model could not take the bytes, so comparing cells would tell nothing more.
  ASSERT_FALSE(term.fault()) << *term.fault();
  EXPECT_FALSE(term.synchronizing());
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    for (int c = 1; c <= console::Screen::kCols; ++c) {
      // A cell holding 0 counts as a blank, which is what the terminal shows there.
      const std::uint8_t want = screen.at(r, c) == 0 ? ' ' : screen.at(r, c);
      ASSERT_EQ(term.at(r, c), want) << "row " << r << " column " << c;
    }
  }
}

// Nothing meant only for the terminal at hand: no synchronized-output marks,
// no queries, no keyboard-protocol modes.
void expectPortable(const std::string& bytes) {
  // Printing from only + 1 leaves out the escape byte, so a failure message does not send a
  // control sequence to the terminal.
  for (const char* only : {"\x1b[?2026", "\x1b[?u", "\x1b[>", "\x1b[<u", "\x1b[c"}) {
    EXPECT_EQ(bytes.find(only), std::string::npos) << "holds " << only + 1;
  }
}

TEST_F(RecordedRoad, EveryEventReplayedShowsTheScreenTheGameShowedThen) {
  RecordingPlatform recorder(platform, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  TerminalModel term(console::Screen::kRows, console::Screen::kCols);
  std::size_t applied = 0;
  double lastTime = 0;
  int checked = 0;
  platform.onBlock([&](const console::VirtualPlatform::Block& block) {
    // `applied` lives outside the callback, so each block applies just the lines added since the
    // one before. The terminal model keeps its state between blocks. An event may not be earlier
    // than the last one, nor later than the moment the game blocked.
    for (; applied < lines.size(); ++applied) {
      const ReadEvent e = readEvent(lines[applied]);
      ASSERT_GE(e.time, lastTime);
      ASSERT_LE(e.time, static_cast<double>(block.now) / 1e6);
      lastTime = e.time;
      expectPortable(e.bytes);
      term.apply(e.bytes);
    }
    expectShows(term, block.screen);
    ++checked;
  });
  play(recorder);
  ASSERT_TRUE(platform.finished());
  // Guards against a pass in which the callback hardly ran and so compared little.
  EXPECT_GT(checked, 20);
  // Lines written after the last block have not been seen by the callback and are applied here.
  for (; applied < lines.size(); ++applied) {
    term.apply(readEvent(lines[applied]).bytes);
  }
  // The end: the last screen, with the cursor shown where the output left it.
  expectShows(term, platform.shown());
  EXPECT_TRUE(term.cursorShown());
  EXPECT_EQ(term.row(), platform.shown().row);
  EXPECT_EQ(term.col(), platform.shown().visibleCol());
  EXPECT_FALSE(recorder.stopped());
}

TEST_F(RecordedRoad, ARefusedLineStopsTheRecordingAndTheGamePlaysOn) {
  int calls = 0;
  // The sink takes two lines and refuses the third. A count that stays at 3 shows that it is not
  // called again after the refusal.
  RecordingPlatform recorder(platform, [&](std::string_view) { return ++calls < 3; });
  play(recorder);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(recorder.stopped());
  EXPECT_TRUE(platform.finished());
  EXPECT_NE(platform.text().find("Press any key to go home to you mum."), std::string::npos);
}

TEST_F(RecordedRoad, BellsBeforeAFlushAreRecordedOnceWithIt) {
  RecordingPlatform recorder(platform, [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  console::Screen screen;
  // Records the first picture, so that presenting the same screen again has nothing to add but the
  // bells.
  recorder.present(screen);
  const std::size_t before = lines.size();
  recorder.bell();
  recorder.bell();
  recorder.bell();
  EXPECT_EQ(lines.size(), before);  // nothing written until the flush
  recorder.present(screen);
  ASSERT_EQ(lines.size(), before + 1);
  // Three bells become a single one in the recording, yet the platform beneath still rings all
  // three.
  EXPECT_EQ(readEvent(lines.back()).bytes, "\a");
  recorder.present(screen);
  EXPECT_EQ(lines.size(), before + 1);  // no bell due, nothing changed
  EXPECT_EQ(platform.bells(), 3);
}

}  // namespace
}  // namespace kradox::record
