/*
 * Builds the text a screen should show from tables of texts and positions, and holds real screens
 * against such tables. Rows and frames count from 1, columns and snapshot indices from 0, so
 * helpers shift by one where they index a vector or a string.
 */
#include "support/screen_checks.h"

#include <gtest/gtest.h>

namespace kradox::testing {

std::string rowOf(std::initializer_list<Piece> pieces) {
  std::string row;
  for (const Piece& p : pieces) {
    // A piece may start right where the last one ended. After a failed check the resize cuts the
    // row back to the column and the building goes on. Pieces {0, "ab"} and {5, "c"} give "ab",
    // three blanks, "c".
    EXPECT_GE(static_cast<std::size_t>(p.column), row.size()) << p.text;
    row.resize(static_cast<std::size_t>(p.column), ' ');
    row += p.text;
  }
  return row;
}

std::string screenOf(const std::vector<ScreenRow>& rows) {
  std::vector<std::string> lines(console::Screen::kRows);
  for (const ScreenRow& r : rows) {
    lines[static_cast<std::size_t>(r.row - 1)] = r.text;
  }
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += '\n';
  }
  // With no text at all the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

void expectRows(const std::vector<Snapshot>& shots, const std::vector<ShotRow>& rows) {
  for (const ShotRow& e : rows) {
    ASSERT_LT(e.shot, shots.size());
    EXPECT_EQ(trimmedRow(shots[e.shot], e.row), e.text) << "shot " << e.shot << " row " << e.row;
  }
}

void expectQuoted(const console::Screen& screen, const Quoted& q, std::string_view scene) {
  const std::string line = screen.rowText(q.row);
  SCOPED_TRACE(::testing::Message() << scene << " frame " << q.frame << " row " << q.row << ": \""
                                    << trimmedRow(screen, q.row) << "\"");
  EXPECT_EQ(line.substr(static_cast<std::size_t>(q.column), q.text.size()), q.text);
  // The blank rules out a text that is only the tail of a longer word.
  if (q.column > 0) {
    EXPECT_EQ(line[static_cast<std::size_t>(q.column - 1)], ' ');
  }
}

void expectQuotedRows(const std::vector<console::Screen>& frames, const std::vector<Quoted>& quoted,
                      std::string_view scene) {
  for (const Quoted& q : quoted) {
    ASSERT_LE(static_cast<std::size_t>(q.frame), frames.size()) << scene;
    expectQuoted(frames[static_cast<std::size_t>(q.frame - 1)], q, scene);
  }
}

void expectFrameLead(const console::Screen& frame, int lead) {
  for (int r = 1; r <= lead; ++r) {
    EXPECT_EQ(trimmedRow(frame, r), "") << "row " << r;
  }
  EXPECT_NE(trimmedRow(frame, lead + 1), "");
  EXPECT_NE(trimmedRow(frame, 13), "");
}

std::vector<std::pair<int, int>> highBytes(const console::Screen& screen) {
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
