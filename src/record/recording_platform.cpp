/*
 * Forwards each screen, bell and ending to the wrapped platform first, then turns it into bytes
 * for the sink. frame takes the bytes from the renderer or from the collected transcript lines,
 * and record times and sends them. A bell only sets a flag, which the next frame takes.
 */
#include "record/recording_platform.h"

#include <string>

#include "record/asciicast.h"

namespace kradox::record {

RecordingPlatform::RecordingPlatform(Platform& inner, Sink sink, Shows shows)
    : inner_(inner),
      sink_(std::move(sink)),
      renderer_(portableTraits()),
      start_(inner.monotonicMicros()) {
  renderer_.resize(Screen::kRows, Screen::kCols);
  if (shows == Shows::Lines) {
    // lines_ has to be filled before the tee is built on it.
    lines_.emplace(ansi::LineTraits{});
    tee_.emplace(inner_.transcriptSink(), *lines_);
  }
}

transcript::Sink* RecordingPlatform::transcriptSink() {
  if (tee_) {
    return &*tee_;
  }
  return inner_.transcriptSink();
}

std::string RecordingPlatform::frame(const Screen& screen, bool last) {
  if (lines_) {
    return takeBell() + lines_->take();
  }
  return takeBell() + (last ? renderer_.finalFrame(screen) : renderer_.frame(screen));
}

ansi::TerminalTraits RecordingPlatform::portableTraits() {
  ansi::TerminalTraits traits;
  traits.utf8 = true;
  traits.synchronized = false;
  traits.linuxCursorShapes = false;
  return traits;
}

void RecordingPlatform::present(const Screen& screen) {
  inner_.present(screen);
  if (!stopped_) {
    record(frame(screen, false));
  }
}

void RecordingPlatform::bell() {
  inner_.bell();
  bellDue_ = true;
}

void RecordingPlatform::finish(const Screen& screen) {
  inner_.finish(screen);
  if (!stopped_) {
    record(frame(screen, true));
  }
}

std::string RecordingPlatform::takeBell() {
  // However many bells came since the last flush, the terminal sounds one.
  const bool due = bellDue_;
  bellDue_ = false;
  return due ? "\a" : "";
}

void RecordingPlatform::record(std::string_view bytes) {
  // A flush that yields no bytes and no bell leaves no event.
  if (stopped_ || bytes.empty()) {
    return;
  }
  // The clock is read after the wrapped platform has returned, so any time it blocked counts in
  // the event's time.
  if (!sink_(outputEvent(inner_.monotonicMicros() - start_, bytes))) {
    stopped_ = true;
  }
}

}  // namespace kradox::record
