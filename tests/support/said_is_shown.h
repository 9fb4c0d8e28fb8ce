#pragma once
// The check that what the game says is what its screen shows, kept by every
// scene bench and every game the tests play, so no scene escapes it.

#include <cstddef>

#include "console/screen.h"
#include "console/virtual_platform.h"

namespace kradox::testing {

// At every block of the platform, each line said since the last check must
// stand on the screen shown: its words in order, in the rows read left to
// right, top to bottom, as a voice says them (`transcript::speakable`). A picture's description in
// brackets is not on the screen, nor is a flood's count; a reply is checked where the screen shows
// it. Fails the running test, naming the line and the word.
class SaidIsShown {
 public:
  explicit SaidIsShown(console::VirtualPlatform& platform);
  SaidIsShown(const SaidIsShown&) = delete;
  SaidIsShown& operator=(const SaidIsShown&) = delete;

  // Checks the lines said since the last check against `screen` (for what a
  // scene says after its last wait).
  void check(const console::Screen& screen);
  // How many lines have been checked so far.
  std::size_t linesChecked() const { return checked_; }

 private:
  const console::VirtualPlatform& platform_;
  std::size_t next_ = 0;  // the first line not checked yet
  std::size_t checked_ = 0;
};

}  // namespace kradox::testing
