/*
 * Gathers the pieces of a row in pending_ and says them as one line once the row ends. An opened
 * reply is at first only stored (Typed); flush() or its end shows it, and from then on each change
 * goes straight to the sink. flush() comes first wherever a screen, picture, flood or reply
 * begins, which keeps the lines in reading order.
 */
#include "transcript/transcript.h"

#include "transcript/speakable.h"

namespace kradox::transcript {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void Transcript::emit(std::string_view text) {
  if (sink_ == nullptr) {
    return;
  }
  sink_->line(text);
  saidOnScreen_ = true;
}

void Transcript::newScreen() {
  flush();
  if (saidOnScreen_ && sink_ != nullptr) {
    sink_->line("");
  }
  // Lowered after each clear, so a second clear in a row finds nothing said and sends no line.
  saidOnScreen_ = false;
}

void Transcript::say(std::string_view text) {
  if (sink_ == nullptr) {
    return;
  }
  pending_ += text;
  // Joined before the marks are judged, as a run may be split: "==" and "==" are dropped only as
  // one run of four.
  const std::string whole = speakable(trimmed(pending_));
  if (!whole.empty()) {
    emit(whole);
  }
  pending_.clear();
}

void Transcript::sayInline(std::string_view text) {
  if (sink_ != nullptr) {
    pending_ += text;
  }
}

void Transcript::picture(std::string_view description) {
  if (sink_ == nullptr || description.empty()) {
    return;
  }
  flush();
  // Appended piece by piece: GCC 12's -Wrestrict misreads "[" + string.
  std::string line;
  line.reserve(description.size() + 2);
  line += '[';
  line += description;
  line += ']';
  emit(line);
}

void Transcript::flood(std::string_view text, long count) {
  if (sink_ == nullptr) {
    return;
  }
  flush();
  std::string line = speakable(trimmed(text));
  line += " [";
  line += std::to_string(count);
  line += count == 1 ? " time]" : " times]";
  emit(line);
}

void Transcript::replyOpened() {
  if (sink_ == nullptr) {
    return;
  }
  flush();
  reply_ = Reply::Typed;
  replyText_.clear();
  replyCursor_ = 0;
}

void Transcript::replyChanged(std::string_view text, std::size_t cursor) {
  // Also stands in for a check of sink_: replyOpened() leaves None only when there is a sink.
  if (reply_ == Reply::None) {
    return;
  }
  replyText_ = text;
  replyCursor_ = cursor;
  if (reply_ == Reply::Shown) {
    sink_->reply(replyText_, replyCursor_);
  }
}

void Transcript::showReply() {
  // The mark, with what was typed ahead of it, then the line being edited.
  std::string mark = "? ";
  mark += replyText_;
  // With "go" typed ahead the line is "? go"; with nothing typed, trimming leaves "?".
  emit(trimmed(mark));
  reply_ = Reply::Shown;
  sink_->reply(replyText_, replyCursor_);
}

void Transcript::replyEnded() {
  if (reply_ == Reply::None) {
    return;
  }
  // Ended before any flush: the sink must still get the mark and the reply before the end.
  if (reply_ == Reply::Typed) {
    showReply();
  }
  sink_->replyEnd();
  reply_ = Reply::None;
}

void Transcript::flush() {
  if (sink_ == nullptr) {
    return;
  }
  // The row goes before the mark, since it was printed first. The empty piece adds nothing and
  // only sends what waits.
  if (!pending_.empty()) {
    say("");
  }
  if (reply_ == Reply::Typed) {
    showReply();
  }
}

}  // namespace kradox::transcript
