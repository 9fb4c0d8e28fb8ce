#include "web/page_transcript.h"

#include <cstdint>

#include "ansi/cp437.h"

namespace kradox::web {

namespace {
void appendGlyphs(std::string& out, std::string_view cp437) {
  for (const char c : cp437) {
    out += ansi::cp437Glyph(static_cast<std::uint8_t>(c));
  }
}

// The transcript says a picture (and a flood's count) in brackets.
bool isPicture(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}
}  // namespace

void PageTranscript::line(std::string_view text) {
  replyAt_ = std::string::npos;
  batch_ += 'L';
  appendGlyphs(batch_, text);
  batch_ += '\n';
  if (text.empty() || isPicture(text)) {
    asked_.clear();
  } else {
    asked_.emplace_back(text);
  }
}

void PageTranscript::reply(std::string_view text, std::size_t cursor) {
  if (!replyOpen_) {
    // The last line said is the prompt's mark, which the reply follows.
    replyOpen_ = true;
    replyAt_ = std::string::npos;
    batch_ += 'Q';
    for (std::size_t i = 0; i + 1 < asked_.size(); ++i) {
      if (i > 0) {
        batch_ += ' ';
      }
      appendGlyphs(batch_, asked_[i]);
    }
    batch_ += '\n';
  }
  // Only the reply as it last stands matters to the page.
  if (replyAt_ != std::string::npos) {
    batch_.resize(replyAt_);
  }
  replyAt_ = batch_.size();
  batch_ += 'R';
  batch_ += std::to_string(cursor);
  batch_ += ' ';
  appendGlyphs(batch_, text);
  batch_ += '\n';
}

void PageTranscript::replyEnd() {
  replyAt_ = std::string::npos;
  replyOpen_ = false;
  batch_ += "E\n";
}

std::string PageTranscript::take() {
  replyAt_ = std::string::npos;
  std::string out;
  out.swap(batch_);
  return out;
}

}  // namespace kradox::web
