#include "ansi/line_writer.h"

#include <algorithm>

#include "ansi/cp437.h"

namespace kradox::ansi {

namespace {
constexpr std::string_view kEraseToEnd = "\x1b[K";
constexpr std::string_view kMark = "? ";
// Narrower than this, the mark keeps a line of its own: on the reply line
// it would leave no cell to edit in.
constexpr int kMarkJoinsFrom = 4;

bool isMark(std::string_view text) {
  return text == "?" || text.starts_with(kMark);
}
}  // namespace

void LineWriter::put(std::string_view text) {
  appendGlyphs(out_, text, traits_.utf8);
}

void LineWriter::back(std::size_t count) {
  out_.append(count, '\b');
}

void LineWriter::eraseRest(std::size_t shownAfter) {
  if (shownAfter == 0) {
    return;
  }
  if (traits_.eraseWithBlanks) {
    out_.append(shownAfter, ' ');
    back(shownAfter);
  } else {
    out_ += kEraseToEnd;
  }
}

std::size_t LineWriter::room() const {
  // The last column stays free: a cell written there leaves the terminal
  // waiting to wrap, where terminals disagree about a backspace.
  const int cells = width_ - 1 - static_cast<int>(prefix_.size());
  return static_cast<std::size_t>(std::max(cells, 1));
}

void LineWriter::line(std::string_view text) {
  if (replyOpen_) {
    replyEnd();
  }
  markAt_ = isMark(text) ? out_.size() : std::string::npos;
  put(text);
  out_ += "\r\n";
}

void LineWriter::reply(std::string_view text, std::size_t cursor) {
  if (!replyOpen_) {
    replyOpen_ = true;
    prefix_ = {};
    if (markAt_ != std::string::npos && width_ >= kMarkJoinsFrom) {
      // The mark's line, not yet taken, becomes the start of the reply line.
      out_.resize(markAt_);
      prefix_ = kMark;
      put(prefix_);
    }
    shown_.clear();
    offset_ = 0;
    col_ = 0;
  }
  markAt_ = std::string::npos;
  text_ = text;
  cursor_ = std::min(cursor, text_.size());
  draw();
}

void LineWriter::draw() {
  const std::size_t cells = room();
  if (text_.size() <= cells) {
    offset_ = 0;
  } else if (cursor_ < offset_) {
    // Half a window at a time, as line editors scroll a long line.
    offset_ = cursor_ > cells / 2 ? cursor_ - cells / 2 : 0;
  } else if (cursor_ > offset_ + cells) {
    offset_ = cursor_ - cells / 2;
  }
  const std::string want = text_.substr(offset_, cells);
  // Only the cells from the first to the last that differ are written; when
  // the length changed, everything after the first.
  const auto from = static_cast<std::size_t>(
      std::mismatch(shown_.begin(), shown_.end(), want.begin(), want.end()).first - shown_.begin());
  std::size_t to = want.size();
  if (want.size() == shown_.size()) {
    while (to > from && want[to - 1] == shown_[to - 1]) {
      --to;
    }
  }
  const auto moveTo = [this](std::size_t col, const std::string& cellsShown) {
    if (col < col_) {
      back(col_ - col);
    } else {
      put(std::string_view(cellsShown).substr(col_, col - col_));
    }
    col_ = col;
  };
  if (from < to) {
    moveTo(from, shown_);
    put(std::string_view(want).substr(from, to - from));
    col_ = to;
  }
  if (shown_.size() > want.size()) {
    moveTo(want.size(), want);
    eraseRest(shown_.size() - want.size());
  }
  shown_ = want;
  moveTo(cursor_ - offset_, shown_);
}

void LineWriter::redraw() {
  out_ += '\r';
  if (traits_.eraseWithBlanks) {
    out_.append(static_cast<std::size_t>(std::max(width_ - 1, 0)), ' ');
    out_ += '\r';
  } else {
    out_ += kEraseToEnd;
  }
  put(prefix_);
  shown_.clear();
  col_ = 0;
  draw();
}

void LineWriter::setWidth(int columns) {
  columns = std::max(columns, 1);
  if (columns == width_) {
    return;
  }
  width_ = columns;
  if (replyOpen_) {
    redraw();
  }
}

void LineWriter::resume() {
  if (replyOpen_) {
    redraw();
  }
}

void LineWriter::replyEnd() {
  if (!replyOpen_) {
    return;
  }
  if (offset_ == 0 && shown_.size() == text_.size()) {
    put(std::string_view(shown_).substr(col_));
  } else {
    // Only a window of it was shown: the line keeps the whole reply, as
    // given, wrapped as the terminal wraps it.
    out_ += '\r';
    put(prefix_);
    put(text_);
  }
  out_ += "\r\n";
  replyOpen_ = false;
  text_.clear();
  shown_.clear();
  cursor_ = 0;
  offset_ = 0;
  col_ = 0;
}

std::string LineWriter::take() {
  markAt_ = std::string::npos;
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

}  // namespace kradox::ansi
