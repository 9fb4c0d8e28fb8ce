// The runner: plays from Welcome, follows the exits, ends the program, and
// keeps its memory flat however many transitions a game makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/game_harness.h"

namespace {
// Bytes allocated and not yet freed, counted by the replaced operator new.
std::atomic<long long> liveBytes{0};
}  // namespace

void* operator new(std::size_t size) {
  auto* p = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  *p = size;
  liveBytes += static_cast<long long>(size);
  return reinterpret_cast<char*>(p) + sizeof(std::max_align_t);
}

void operator delete(void* ptr) noexcept {
  if (ptr == nullptr) {
    return;
  }
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(ptr) - sizeof(std::max_align_t));
  liveBytes -= static_cast<long long>(*p);
  std::free(p);
}

void operator delete(void* ptr, std::size_t) noexcept {
  operator delete(ptr);
}

namespace kradox::testing {
namespace {

using script::Ending;
using script::SceneFn;
using script::Stage;

// A two-scene graph that waits on itself: every "b" redraws the scene.
SceneId waitScene(Stage& s) {
  s.clear();
  s.lead(10);
  s.lines(script::kFarStance);
  s.pause(1);
  s.prompt("Do you want to (a)go right (b)wait or (c)attack", s.game.approachReply);
  return script::choose(s.game.approachReply, {{"b", SceneId::Welcome}}, SceneId::End);
}

TEST(Runner, RedrawingOneSceneAHundredThousandTimesKeepsMemoryFlat) {
  script::SceneTable table{};
  table.fill(waitScene);
  console::VirtualPlatform platform;
  RiggedRandom random;
  console::Console console(platform, random);
  script::Runner runner(console, table);

  long long transitions = 0;
  long long liveAt1k = 0;
  long long peakAfter1k = 0;
  runner.onScene([&](SceneId) {
    ++transitions;
    if (transitions == 1000) {
      liveAt1k = liveBytes.load();
    }
    if (transitions > 1000) {
      peakAfter1k = std::max(peakAfter1k, liveBytes.load());
    }
  });
  // One answer at a time, given when the prompt waits, so the script itself
  // holds no growing list.
  platform.onBlock([&](const console::VirtualPlatform::Block& b) {
    if (!b.deadline && platform.pendingAnswers() == 0) {
      platform.answer(transitions < 100000 ? "b\n" : "a\n");
    }
  });
  EXPECT_EQ(runner.run(), Ending::Scene);
  EXPECT_EQ(transitions, 100000);
  EXPECT_TRUE(platform.finished());
  RecordProperty("live_bytes_growth", std::to_string(peakAfter1k - liveAt1k));
  EXPECT_LE(peakAfter1k - liveAt1k, 4096) << "live bytes grew with the transitions";
}

TEST(Runner, EveryGameStartsAtWelcomeWithAFreshState) {
  Game game;
  game.answer("Grand Master Kradox\n").answer(" ");
  EXPECT_EQ(game.play(), Ending::Scene);
  ASSERT_FALSE(game.road.empty());
  EXPECT_EQ(game.road.front(), SceneId::Welcome);
  EXPECT_EQ(game.road.back(), SceneId::CowardEnding);
  EXPECT_EQ(game.runner.state().playerName, "Grand Master Kradox");
  EXPECT_TRUE(game.platform.finished());
}

TEST(Runner, BreakWhileTypingEndsTheGame) {
  Game game;
  game.platform.answerKeys(
      {KeyPress::character('x'), KeyPress::of(Key::CtrlC), KeyPress::character('q')});
  EXPECT_EQ(game.play(), Ending::Break);
  EXPECT_TRUE(game.platform.finished());
}

TEST(Runner, RunningOutOfKeysEndsTheGame) {
  Game game;
  EXPECT_EQ(game.play(), Ending::InputClosed);
  EXPECT_EQ(game.road.back(), SceneId::Welcome);
}

}  // namespace
}  // namespace kradox::testing
