#pragma once
// Checks of what a screen shows: rows built from texts at their columns, whole
// screens built from a table of rows, and tables of (row, column, text) held
// against a screen or a run of snapshots.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// One row of a snapshot's screen with its trailing blanks removed.
inline std::string trimmedRow(const Snapshot& snap, int row) {
  return trimmedRow(snap.screen, row);
}

// A text that starts at a column of a row.
struct Piece {
  int column;
  std::string_view text;
};

// A row built from texts at their columns, as the screen shows it with its
// trailing blanks removed. Pieces go left to right; one that would overlap
// the one before fails the test.
std::string rowOf(std::initializer_list<Piece> pieces);

// A screen row (counted from 1) and its text, trailing blanks removed.
struct ScreenRow {
  int row;
  std::string text;
};

// The text of a whole screen, as `screenText` gives it, that shows `rows` and
// nothing else: every row left out is empty.
std::string screenOf(const std::vector<ScreenRow>& rows);

// What one row of one snapshot must read, trailing blanks removed.
struct ShotRow {
  std::size_t shot;  // index into the snapshots checked
  int row;
  std::string text;
};

// Each listed row of each listed snapshot reads its text exactly; the rows
// not listed are not looked at.
void expectRows(const std::vector<Snapshot>& shots, const std::vector<ShotRow>& rows);

// A quoted text on a frame: `text` starts at `column` of screen row `row`,
// with a blank (or the left edge) before it.
struct Quoted {
  int frame;  // counted from 1
  int row;
  int column;
  std::string_view text;
};

// The quoted text stands where it says on `screen`; what else the row holds
// is not looked at. `scene` names the scene in a failure.
void expectQuoted(const console::Screen& screen, const Quoted& q, std::string_view scene);
// Each quoted text stands where it says in its frame of `frames`.
void expectQuotedRows(const std::vector<console::Screen>& frames, const std::vector<Quoted>& quoted,
                      std::string_view scene);

// A frame with a lead of `lead` blank rows: those rows are empty, the picture
// starts on the row after them and reaches the thirteenth row.
void expectFrameLead(const console::Screen& frame, int lead);

// The bytes of a screen above 127, as (row, column from 0) pairs.
std::vector<std::pair<int, int>> highBytes(const console::Screen& screen);

}  // namespace kradox::testing
