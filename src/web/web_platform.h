#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "ansi/terminal_renderer.h"
#include "console/platform.h"
#include "web/web_keys.h"

namespace kradox::web {

using console::KeyWait;
using console::Micros;
using console::Screen;

// The browser page behind the console's platform interface: the screen drawn
// by the game's own terminal renderer into the page's terminal widget, keys
// from the page's key-down events, the bell through Web Audio, and waits that
// suspend the game (no polling) until a key-down or the deadline's timer.
// One game at a time: the newest platform is the one the page's keys reach.
class WebPlatform final : public console::Platform {
 public:
  // A game starts on a blank terminal; keys pressed while the page loaded
  // are queued already.
  WebPlatform();
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // The platform the page's keys go to; none between games.
  static WebPlatform* active();

  // A key-down event on the page (`key` as the event names it, in UTF-8):
  // queued for the game when it is the game's. Returns what the page should
  // do with the event. Never blocks.
  PageKey::Kind keyDown(std::string_view key, unsigned modifiers);

  Micros monotonicMicros() override;
  double secondsSinceMidnight() override;
  // Returns at once: the page draws the frame at its next chance.
  void present(const Screen& screen) override;
  void bell() override;
  // Suspends the game until a key-down or the deadline; never Closed.
  KeyWait waitKey(std::optional<Micros> deadline) override;
  void finish(const Screen& screen) override;

  // After the end: suspends until the player asks for a new game.
  void awaitNewGame();

 private:
  void send(const std::string& bytes, int shape);

  ansi::TerminalRenderer renderer_;
  std::deque<console::KeyPress> keys_;
};

}  // namespace kradox::web
