// Checks shared by the tests of the final stage: rows built from texts at
// their columns, the steps a scene blocks at, and pause lengths in ticks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing::final_stage {

using console::pauseTicks;

// A row built from texts at their columns, as the screen shows it with its
// trailing blanks removed.
struct Piece {
  int column;
  std::string_view text;
};
inline std::string rowOf(std::initializer_list<Piece> pieces) {
  std::string row;
  for (const Piece& p : pieces) {
    EXPECT_GE(static_cast<std::size_t>(p.column), row.size()) << p.text;
    row.resize(static_cast<std::size_t>(p.column), ' ');
    row += p.text;
  }
  return row;
}

inline std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
inline std::string rowAt(const Snapshot& snap, int r) {
  return trimmed(snap.screen.rowText(r));
}

// A stretch of virtual time that should hold these pauses: each runs its
// ticks from the first tick after its call, so it may take up to a tick more.
inline void expectLasts(Micros elapsed, std::initializer_list<int> pauses) {
  std::int64_t ticks = 0;
  for (int p : pauses) {
    ticks += pauseTicks(p);
  }
  const auto least = static_cast<double>(ticks) * console::kMicrosPerTick;
  const auto most = least + static_cast<double>(pauses.size()) * console::kMicrosPerTick;
  EXPECT_GE(static_cast<double>(elapsed) + 1, least);
  EXPECT_LE(static_cast<double>(elapsed), most + 1);
}

// The blocks of the pauses, and the first block of each read or key wait
// (a reply blocks again for every key typed into it).
inline std::vector<Snapshot> steps(const std::vector<Snapshot>& blocks) {
  std::vector<Snapshot> out;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const bool sameRead = i > 0 && !blocks[i].timed && !blocks[i - 1].timed;
    if (!sameRead) {
      out.push_back(blocks[i]);
    }
  }
  return out;
}

struct Expected {
  std::size_t block;
  int row;
  std::string text;
};
inline void expectRows(const std::vector<Snapshot>& blocks, const std::vector<Expected>& rows) {
  for (const Expected& e : rows) {
    ASSERT_LT(e.block, blocks.size());
    EXPECT_EQ(rowAt(blocks[e.block], e.row), e.text) << "block " << e.block << " row " << e.row;
  }
}

}  // namespace kradox::testing::final_stage
