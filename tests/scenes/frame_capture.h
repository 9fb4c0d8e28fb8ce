#pragma once
// What a fight scene showed: its frames as the screen stood at each pause, and
// the length of every pause in whole seconds, read back from virtual time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

struct SceneRun {
  SceneId next;
  std::vector<Snapshot> pauses;  // the screen at the start of each pause
  std::vector<int> seconds;      // how long each pause ran, in whole seconds
  console::Screen last;          // the screen when the scene was done
  std::size_t queuedKeys;
};

// The whole seconds N whose pause lasts `micros`: a pause of N runs its ticks
// from the first tick after the call, so it lasts between pauseTicks(N) and one
// tick more. -1 when no N fits.
inline int wholeSeconds(Micros micros) {
  const double ticks = static_cast<double>(micros) / console::kMicrosPerTick;
  for (int n = 1; n <= 60; ++n) {
    const auto t = static_cast<double>(console::pauseTicks(n));
    if (ticks >= t - 0.01 && ticks <= t + 1.01) {
      return n;
    }
  }
  return -1;
}

// Runs `scene` on `bench` (set its state up first) with no key pressed.
inline SceneRun runScene(SceneBench& bench, script::SceneFn scene) {
  bench.recordBlocks();
  SceneRun run{};
  run.next = bench.run(scene);
  for (const Snapshot& s : bench.blocks) {
    if (s.timed) {
      run.pauses.push_back(s);
    }
  }
  for (std::size_t i = 0; i < run.pauses.size(); ++i) {
    const Micros end = i + 1 < run.pauses.size() ? run.pauses[i + 1].at : bench.platform.now();
    run.seconds.push_back(wholeSeconds(end - run.pauses[i].at));
  }
  run.last = bench.console.screen();
  run.queuedKeys = bench.console.queuedKeys();
  return run;
}

// One row of a screen with its trailing blanks removed.
inline std::string trimmedRow(const console::Screen& screen, int row) {
  std::string line = screen.rowText(row);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A quoted text on a frame: `text` starts at `column` of screen row `row`,
// with a blank (or the left edge) before it.
struct Quoted {
  int frame;  // counted from 1
  int row;
  int column;
  std::string_view text;
};

inline void expectQuoted(const console::Screen& screen, const Quoted& q, std::string_view scene) {
  const std::string line = screen.rowText(q.row);
  SCOPED_TRACE(::testing::Message() << scene << " frame " << q.frame << " row " << q.row << ": \""
                                    << trimmedRow(screen, q.row) << "\"");
  EXPECT_EQ(line.substr(static_cast<std::size_t>(q.column), q.text.size()), q.text);
  if (q.column > 0) {
    EXPECT_EQ(line[static_cast<std::size_t>(q.column - 1)], ' ');
  }
}

// The bytes of a screen above 127, as (row, column from 0) pairs.
inline std::vector<std::pair<int, int>> highBytes(const console::Screen& screen) {
  std::vector<std::pair<int, int>> found;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    for (int c = 1; c <= console::Screen::kCols; ++c) {
      if (screen.at(r, c) > 127) {
        found.emplace_back(r, c - 1);
      }
    }
  }
  return found;
}

}  // namespace kradox::testing
