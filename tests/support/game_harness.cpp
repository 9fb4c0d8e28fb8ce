/*
 * Lets tests play in virtual time with known draws, and turns screens into text they can compare.
 * Rigged fractions wait in a queue ahead of the real generator, and a hook on the platform stores
 * a snapshot at each block. A whole game and a lone scene both get a last check on return, since
 * lines said after the final block would otherwise be missed.
 */
#include "support/game_harness.h"

namespace kradox::testing {

void RiggedRandom::rig(int value, int k) {
  // Aims at the middle of the value's share of 0 to 1, away from rounding at its edges: 4 of 9
  // gives 3.5 / 9, about 0.389.
  fractions_.push_back((static_cast<float>(value) - 0.5f) / static_cast<float>(k));
}

void RiggedRandom::reseed(float timeOfDay) {
  generator_.reseed(timeOfDay);
}

float RiggedRandom::nextFraction() {
  if (fractions_.empty()) {
    return generator_.nextFraction();
  }
  const float f = fractions_.front();
  fractions_.pop_front();
  return f;
}

std::string trimmed(std::string s) {
  // For a string of blanks only, npos + 1 wraps to 0 and everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string trimmedRow(const console::Screen& screen, int row) {
  return trimmed(screen.rowText(row));
}

std::string screenText(const console::Screen& screen) {
  std::string out;
  for (int r = 1; r <= console::Screen::kRows; ++r) {
    out += trimmedRow(screen, r);
    out += '\n';
  }
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

std::string at(int column, std::string_view text) {
  return std::string(static_cast<std::size_t>(column), ' ') + std::string(text);
}

namespace {
void record(console::VirtualPlatform& platform, std::vector<Snapshot>& blocks) {
  // The hook holds a reference to the vector, so the vector must outlive the platform's last
  // block.
  platform.onBlock([&blocks](const console::VirtualPlatform::Block& b) {
    blocks.push_back({b.now, b.deadline.has_value(), screenText(b.screen), b.screen});
  });
}
}  // namespace

Game::Game() {
  runner.onScene([this](SceneId id) { road.push_back(id); });
}

void Game::recordBlocks() {
  record(platform, blocks);
}

script::Ending Game::play() {
  const script::Ending ending = runner.run();
  saidIsShown.check(platform.shown());
  return ending;
}

SceneId SceneBench::run(script::SceneFn scene) {
  const SceneId next = scene(stage);
  saidIsShown.check(console.screen());
  return next;
}

std::string SceneBench::text() const {
  return screenText(console.screen());
}

void SceneBench::recordBlocks() {
  record(platform, blocks);
}

}  // namespace kradox::testing
