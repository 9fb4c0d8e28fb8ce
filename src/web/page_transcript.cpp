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
}  // namespace

void PageTranscript::line(std::string_view text) {
  replyAt_ = std::string::npos;
  batch_ += 'L';
  appendGlyphs(batch_, text);
  batch_ += '\n';
}

void PageTranscript::reply(std::string_view text, std::size_t cursor) {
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
  batch_ += "E\n";
}

std::string PageTranscript::take() {
  replyAt_ = std::string::npos;
  std::string out;
  out.swap(batch_);
  return out;
}

}  // namespace kradox::web
