#pragma once

#include <cstddef>
#include <cstdint>

// The page the browser edition runs in, as the game's side sees it: the
// terminal widget, the keyboard, the bell and the clocks of the browser. The
// page's own script (site/kradox.js) does the work; these only call it.
namespace kradox::web::page {

// Hands the page the bytes that bring its terminal to the next frame, and the
// cursor's shape where they leave it (0 hidden, 1 underline, 2 lower half
// block). Returns at once; the page draws soon after.
void show(const std::uint8_t* bytes, std::size_t length, int shape);
// A short tone; silent until the player has pressed a first key.
void bell();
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
