/*
 * Forwards each transcript line, then moves on the moment at which a voice reading them in turn
 * would finish.
 */
#include "console/speech_pace.h"

#include <algorithm>

#include "transcript/speaking_time.h"

namespace kradox::console {

void SpeechPace::line(std::string_view text) {
  next_->line(text);
  if (!counting() || text.empty()) {
    return;
  }
  const double seconds = transcript::speakingSeconds(text, wordsPerMinute_);
  // A voice still busy starts this line after its backlog, an idle one starts now: done at 5 s,
  // now 3 s, a 2 s line gives 7 s.
  doneAt_ = std::max(doneAt_, platform_.monotonicMicros()) + static_cast<Micros>(seconds * 1e6);
}

}  // namespace kradox::console
