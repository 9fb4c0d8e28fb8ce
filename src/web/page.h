#pragma once

#include <cstddef>
#include <cstdint>

// The page the browser edition runs in, as the game's side sees it: the
// terminal widget, the keyboard, the bell and the clocks of the browser. The
// page's own script (site/kradox.js) does the work; these only call it.
namespace kradox::web::page {

// What comes with a frame besides the terminal's bytes.
struct FrameExtras {
  // The bell sounds once as the frame is shown, however many were due.
  bool bell = false;
  // The transcript's calls since the last frame (a PageTranscript batch).
  const char* transcript = nullptr;
  std::size_t transcriptLength = 0;
};

// Hands the page the bytes that bring its terminal to the next frame, the
// cursor's shape where they leave it (0 hidden, 1 underline, 2 lower half
// block), and what comes with the frame. Returns at once; the page draws, says
// the transcript's lines and sounds the bell together, soon after.
void show(const std::uint8_t* bytes, std::size_t length, int shape, const FrameExtras& extras);
// Suspends the game until a key-down arrives or `millis` pass (negative: no
// limit). Uses no CPU meanwhile: the page settles a Promise.
void sleep(double millis);
// Milliseconds on the page's monotonic clock (performance.now()).
double monotonicMillis();
// The local wall-clock time, in seconds since midnight.
double secondsSinceMidnight();
// A game starts: the terminal is blank, the end line is gone, and keys
// pressed while the page loaded are handed to the game.
void startGame();
// The game has ended: its last screen stays, a line under it offers a new
// game. Suspends until the player asks for one with a key or a click.
void awaitNewGame();

}  // namespace kradox::web::page
