#include "record/transcript_text.h"

#include "ansi/cp437.h"

namespace kradox::record {

void TranscriptText::write(std::string_view text) {
  if (stopped_) {
    return;
  }
  std::string line;
  ansi::appendGlyphs(line, text, true);
  line += '\n';
  stopped_ = !out_(line);
}

void TranscriptText::line(std::string_view text) {
  // A line said while a reply is open ends it, as on a screen reader's
  // terminal.
  replyEnd();
  write(text);
}

void TranscriptText::reply(std::string_view text, std::size_t) {
  replyOpen_ = true;
  reply_ = text;
}

void TranscriptText::replyEnd() {
  if (!replyOpen_) {
    return;
  }
  replyOpen_ = false;
  write(reply_);
  reply_.clear();
}

}  // namespace kradox::record
