#include "ansi/line_writer.h"

#include <algorithm>

#include "ansi/cp437.h"

namespace kradox::ansi {

namespace {
constexpr std::string_view kEraseToEnd = "\x1b[K";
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

void LineWriter::line(std::string_view text) {
  if (replyOpen_) {
    replyEnd();
  }
  put(text);
  out_ += "\r\n";
}

void LineWriter::reply(std::string_view text, std::size_t cursor) {
  if (!replyOpen_) {
    replyOpen_ = true;
    shown_.clear();
    cursor_ = 0;
  }
  // From the first byte that differs, the line is written again; the cursor
  // gets there by backspaces, or by writing what stands before it again.
  const auto diff = std::mismatch(shown_.begin(), shown_.end(), text.begin(), text.end());
  const auto from = static_cast<std::size_t>(diff.first - shown_.begin());
  if (from < cursor_) {
    back(cursor_ - from);
  } else {
    put(std::string_view(shown_).substr(cursor_, from - cursor_));
  }
  put(text.substr(from));
  if (shown_.size() > text.size()) {
    eraseRest(shown_.size() - text.size());
  }
  cursor = std::min(cursor, text.size());
  back(text.size() - cursor);
  shown_ = text;
  cursor_ = cursor;
}

void LineWriter::replyEnd() {
  if (!replyOpen_) {
    return;
  }
  put(std::string_view(shown_).substr(cursor_));
  out_ += "\r\n";
  replyOpen_ = false;
  shown_.clear();
  cursor_ = 0;
}

std::string LineWriter::take() {
  std::string bytes;
  bytes.swap(out_);
  return bytes;
}

}  // namespace kradox::ansi
