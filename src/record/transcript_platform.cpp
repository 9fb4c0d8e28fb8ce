/*
 * Sends the game's transcript to the wrapped platform's sink and to text_, and ends an open reply
 * at the finish.
 */
#include "record/transcript_platform.h"

namespace kradox::record {

TranscriptPlatform::TranscriptPlatform(console::Platform& inner, TranscriptText::Out out)
    : inner_(inner), text_(std::move(out)), tee_(inner.transcriptSink(), text_) {}

void TranscriptPlatform::finish(const console::Screen& screen) {
  inner_.finish(screen);
  text_.replyEnd();
}

}  // namespace kradox::record
