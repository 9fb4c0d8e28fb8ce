#pragma once
// A listener who hears the transcript through a voice that says one line after
// another, at espeak-ng's default rate, and who answers each prompt only when
// it has been heard to its end.

#include <string>
#include <string_view>
#include <vector>

#include "support/game_harness.h"

namespace kradox::testing {

// One prompt (or key wait) as the listener met it.
struct PromptHeard {
  std::string lastLine;  // the last line said before the game waited, its mark aside
  double shownAt;        // seconds, on the listener's clock
  double lag;            // how long after it appeared it had been heard
  // How much of the lag is left from earlier screens: how much later than a
  // voice that was free when the prompt's screen began it was heard. The rest
  // is the time the screen's own words take.
  double behind;
};

// Follows `game` as it plays: each line is queued when it is said (the
// virtual clock's time, moved on by the time the listener has spent before
// answering), and the voice says the queue in order. Call before play().
class Listener {
 public:
  explicit Listener(Game& game);

  const std::vector<PromptHeard>& prompts() const { return prompts_; }
  // Every line said, with its estimate, for the comparison with espeak-ng.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<PromptHeard> prompts_;
  std::vector<std::string> lines_;
  std::size_t seen_ = 0;  // lines of the log already queued
  double offset_ = 0;     // the listener's clock minus the virtual clock
  double voiceFree_ = 0;  // when the voice has said everything queued
  double freshFree_ = 0;  // when it would have, free at the screen's start
};

}  // namespace kradox::testing
