#include "support/listener.h"

#include "transcript/speaking_time.h"

#include <algorithm>

namespace kradox::testing {

Listener::Listener(Game& game) {
  game.platform.onBlock([this, &game](const console::VirtualPlatform::Block& b) {
    const auto& said = game.platform.transcript().lines();
    const double at = static_cast<double>(b.now) / 1e6;
    const bool spoke = seen_ < said.size();
    for (; seen_ < said.size(); ++seen_) {
      const std::string& line = said[seen_];
      lines_.push_back(line);
      const double length = line.empty() ? 0 : transcript::speakingSeconds(line);
      if (seen_ > 0 && !said[seen_ - 1].empty() && said[seen_ - 1].front() == '?') {
        // The reply: echoed key by key as it was typed, before its Enter,
        // so the game went on that much later on the listener's clock.
        offset_ += length;
        voiceFree_ = std::max(voiceFree_, at + offset_);
        continue;
      }
      const double now = at + offset_;
      voiceFree_ = std::max(voiceFree_, now) + length;
      // A voice that began the screen free would be done by then.
      freshFree_ = line.empty() ? now : std::max(freshFree_, now) + length;
    }
    // A wait with no time limit that follows something said is a prompt: the
    // listener answers once the voice has said it all. Later waits of the
    // same prompt are the answer's own keys.
    if (!b.deadline && spoke) {
      const double now = at + offset_;
      const double lag = std::max(0.0, voiceFree_ - now);
      std::string last = said.back();
      if (last.front() == '?' && said.size() > 1) {
        last = said[said.size() - 2];
      }
      prompts_.push_back({last, now, lag, std::max(0.0, voiceFree_ - freshFree_)});
      offset_ += lag;
    }
  });
}

}  // namespace kradox::testing
