/*
 * Appends finished lines as they come and holds a reply apart until it ends, so its edits leave no
 * lines of their own.
 */
#include "transcript/transcript_log.h"

namespace kradox::transcript {

void TranscriptLog::line(std::string_view text) {
  lines_.emplace_back(text);
  if (text.empty()) {
    // Taken after the append, to point past the empty line.
    screenStart_ = lines_.size();
  }
}

void TranscriptLog::replyEnd() {
  lines_.push_back(reply_);
  reply_.clear();
  replyOpen_ = false;
}

std::string TranscriptLog::text() const {
  std::string out;
  for (const std::string& l : lines_) {
    out += l;
    out += '\n';
  }
  if (replyOpen_) {
    out += reply_;
    out += '\n';
  }
  return out;
}

}  // namespace kradox::transcript
