/*
 * Plays a scripted keyboard and clock. Presses wait in a map ordered by virtual time, answers in a
 * separate queue, and waitKey draws on both: a press already due, then an answer if there is no
 * deadline, then the next press to come. The clock moves only in waitKey, to the press or deadline
 * that ends the wait.
 */
#include "console/virtual_platform.h"

#include <cmath>

namespace kradox::console {

std::vector<KeyPress> keysFor(std::string_view text) {
  std::vector<KeyPress> keys;
  keys.reserve(text.size());
  for (const char c : text) {
    keys.push_back(c == '\n' ? KeyPress::of(Key::Enter)
                             : KeyPress::character(static_cast<std::uint8_t>(c)));
  }
  return keys;
}

VirtualPlatform::VirtualPlatform(double midnightOffset) : midnightOffset_(midnightOffset) {}

void VirtualPlatform::pressAt(Micros at, KeyPress key) {
  timed_.emplace(at, Timed{key});
}

void VirtualPlatform::pressSplit(Micros down, Micros known, KeyPress key) {
  timed_.emplace(down, Timed{KeyPress::of(Key::Modifier)});
  timed_.emplace(known, Timed{key, false});
}

void VirtualPlatform::pressAfter(Micros delay, KeyPress key) {
  // Presses scripted for the same moment keep their order in the multimap.
  timed_.emplace(now_ + delay, Timed{key});
}

void VirtualPlatform::answer(std::string_view text) {
  answerKeys(keysFor(text));
}

void VirtualPlatform::answerKeys(const std::vector<KeyPress>& keys) {
  answers_.insert(answers_.end(), keys.begin(), keys.end());
}

double VirtualPlatform::secondsSinceMidnight() {
  return std::fmod(midnightOffset_ + static_cast<double>(now_) / 1e6, 86400.0);
}

void VirtualPlatform::present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

KeyWait VirtualPlatform::waitKey(std::optional<Micros> deadline) {
  const bool blocks = !deadline || *deadline > now_;
  if (blocks) {
    const Block block{now_, deadline, shown_};
    for (const auto& watcher : watchers_) {
      watcher(block);
    }
    if (hook_) {
      hook_(block);
    }
  }
  // Looked up only after the watchers and the hook have run, since they may script a press earlier
  // than the ones already there.
  auto first = timed_.begin();
  if (first != timed_.end() && first->first <= now_) {
    const Timed t = first->second;
    timed_.erase(first);
    return {KeyWait::Status::Key, t.key, t.keyDown};
  }
  if (!deadline) {
    if (!answers_.empty()) {
      const KeyPress k = answers_.front();
      answers_.pop_front();
      return {KeyWait::Status::Key, k};
    }
    if (first == timed_.end()) {
      return {KeyWait::Status::Closed, {}};
    }
  }
  // A press beyond the deadline stays in the map for a later wait: with the deadline at 500 and a
  // press at 700, the clock stops at 500 with a Timeout.
  if (first != timed_.end() && (!deadline || first->first <= *deadline)) {
    now_ = first->first;
    const Timed t = first->second;
    timed_.erase(first);
    return {KeyWait::Status::Key, t.key, t.keyDown};
  }
  // A deadline is certain here, as each wait without one has returned above. The maximum keeps a
  // past deadline from turning the clock back.
  now_ = std::max(now_, *deadline);
  return {KeyWait::Status::Timeout, {}};
}

void VirtualPlatform::finish(const Screen& screen) {
  shown_ = screen;
  finished_ = true;
}

std::string VirtualPlatform::text() const {
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string line = shown_.rowText(r);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

}  // namespace kradox::console
