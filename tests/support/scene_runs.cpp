/*
 * Runs scenes on a bench and reduces what they showed to pauses, lengths and frames that tests can
 * compare. runScene records each block, keeps the timed ones and measures each from its start to
 * the next, the last one to the platform's present time. The fight helpers build on it by drawing
 * the near stance first, and the bout helpers queue the keys and draws of one bout on a whole
 * game.
 */
#include "support/scene_runs.h"

#include <gtest/gtest.h>

namespace kradox::testing {

bool lastedPause(Micros from, Micros to, int seconds) {
  const auto ticks = static_cast<double>(to - from) / console::kMicrosPerTick;
  const auto n = static_cast<double>(console::pauseTicks(seconds));
  // A pause may run up to one tick over its nominal count; the hundredth on each side absorbs
  // rounding to whole microseconds.
  return ticks > n - 0.01 && ticks <= n + 1.01;
}

int wholeSeconds(Micros micros) {
  for (int n = 1; n <= 60; ++n) {
    if (lastedPause(0, micros, n)) {
      return n;
    }
  }
  // No whole length from 1 to 60 fits, so a comparison with an expected number of seconds fails.
  return -1;
}

void expectLasts(Micros elapsed, std::initializer_list<int> pauses) {
  std::int64_t ticks = 0;
  for (int p : pauses) {
    ticks += console::pauseTicks(p);
  }
  const auto least = static_cast<double>(ticks) * console::kMicrosPerTick;
  // Each pause may add a tick of its own, so three pauses allow three ticks above the least. The 1
  // in the checks is a microsecond for rounding.
  const auto most = least + static_cast<double>(pauses.size()) * console::kMicrosPerTick;
  EXPECT_GE(static_cast<double>(elapsed) + 1, least);
  EXPECT_LE(static_cast<double>(elapsed), most + 1);
}

std::vector<Micros> lengths(const std::vector<Snapshot>& shots, Micros end) {
  std::vector<Micros> out;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Micros until = i + 1 < shots.size() ? shots[i + 1].at : end;
    out.push_back(until - shots[i].at);
  }
  return out;
}

void expectEachLasts(const std::vector<Snapshot>& shots, Micros end,
                     std::initializer_list<int> pauses) {
  // Equal sizes keep lasted[i++] within range. A failed ASSERT leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(shots.size(), pauses.size());
  const std::vector<Micros> lasted = lengths(shots, end);
  std::size_t i = 0;
  for (int p : pauses) {
    SCOPED_TRACE(::testing::Message() << "step " << i);
    expectLasts(lasted[i++], {p});
  }
}

std::vector<Snapshot> steps(const std::vector<Snapshot>& blocks) {
  std::vector<Snapshot> out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // Untimed blocks in a row count as one read, and the first is kept: timed, untimed, untimed,
    // timed gives three steps.
    const bool sameRead = i > 0 && !blocks[i].timed && !blocks[i - 1].timed;
    if (!sameRead) {
      out.push_back(blocks[i]);
    }
  }
  return out;
}

SceneRun runScene(SceneBench& bench, script::SceneFn scene) {
  // The hook must be in place before the scene runs, or its first blocks are lost.
  bench.recordBlocks();
  SceneRun run{};
  run.next = bench.run(scene);
  for (const Snapshot& s : bench.blocks) {
    if (s.timed) {
      run.pauses.push_back(s);
    }
  }
  for (const Micros m : lengths(run.pauses, bench.platform.now())) {
    run.seconds.push_back(wholeSeconds(m));
  }
  run.last = bench.console.screen();
  run.queuedKeys = bench.console.queuedKeys();
  return run;
}

void showNearStance(SceneBench& bench) {
  bench.stage.frame(
      {script::kFightLead, script::kNearStance, script::kNoPause, script::kNearStancePicture});
}

bool firstPauseOnTheNearStance(const FightRun& fight) {
  SceneBench near;
  showNearStance(near);
  // The empty check comes first because front() on an empty vector is undefined.
  return !fight.run.pauses.empty() && fight.run.pauses.front().text == near.text();
}

FightRun runFromNearStance(script::SceneFn scene, int leadingPauses, std::int16_t counterFlag) {
  SceneBench b;
  b.game.counterFlag = counterFlag;
  // Drawn before runScene starts recording and without a pause, so the stance adds nothing to the
  // recorded pauses.
  showNearStance(b);
  // Braced initialisers are evaluated left to right, so loopCounter is read after the scene has
  // run.
  FightRun f{runScene(b, scene), {}, b.game.loopCounter};
  // Skips the leading pauses; if the scene made fewer, frames stays empty.
  for (std::size_t i = static_cast<std::size_t>(leadingPauses); i < f.run.pauses.size(); ++i) {
    f.frames.push_back(f.run.pauses[i].screen);
  }
  return f;
}

void tagBlocks(Game& g, std::vector<SceneBlock>& out) {
  // Takes the place of a hook set by recordBlocks. It holds references to g and out, so both must
  // last until play ends.
  g.platform.onBlock([&g, &out](const console::VirtualPlatform::Block& b) {
    out.push_back({g.runner.current(), b.now, b.deadline.has_value(), screenText(b.screen)});
  });
}

std::vector<SceneBlock> blocksIn(const std::vector<SceneBlock>& all, SceneId scene) {
  std::vector<SceneBlock> out;
  for (const SceneBlock& b : all) {
    if (b.scene == scene) {
      out.push_back(b);
    }
  }
  return out;
}

namespace bouts {

void loseBout(Game& g) {
  g.answer("a\n").answer("a\n").rig(1, 2);
}

void winBout(Game& g) {
  // The attack draw is rigged before the applause because draws are handed out in the order they
  // were queued.
  g.answer("a\n").answer("c\n").rig(4, 9);
  for (int i = 0; i < kApplauseDraws; ++i) {
    g.rig(i % 4 + 1, 4);
  }
}

void stayOrGoReply(Game& g, const std::string& reply, int taunt) {
  g.rig(taunt, 7).answer(reply + "\n");
}

}  // namespace bouts

}  // namespace kradox::testing
