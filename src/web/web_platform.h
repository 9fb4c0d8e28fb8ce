#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "ansi/terminal_renderer.h"
#include "console/platform.h"
#include "web/page_transcript.h"
#include "web/web_keys.h"

namespace kradox::web {

using console::KeyWait;
using console::Micros;
using console::Screen;

// The browser page behind the console's platform interface: the screen drawn
// by the game's own terminal renderer into the page's terminal widget, the
// transcript into the page's log and reply field, keys from the page's
// key-down events, the bell through Web Audio, and waits that suspend the game
// (no polling) until a key-down or the deadline's timer. The bell and the
// transcript travel with the next frame, as a terminal's do with its flush.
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
  // Returns at once: the page draws the frame at its next chance, with the
  // transcript's lines and the bell due since the last one.
  void present(const Screen& screen) override;
  // Due with the next frame; many due together sound once.
  void bell() override;
  // Suspends the game until a key-down or the deadline; never Closed.
  KeyWait waitKey(std::optional<Micros> deadline) override;
  void finish(const Screen& screen) override;
  transcript::Sink* transcriptSink() override { return &transcript_; }

  // After the end: suspends until the player asks for a new game.
  void awaitNewGame();

 private:
  void send(const std::string& bytes, int shape);

  ansi::TerminalRenderer renderer_;
  PageTranscript transcript_;
  bool bellDue_ = false;
  int lastShape_ = 0;  // the cursor's shape in the last frame sent
  std::deque<console::KeyPress> keys_;
};

}  // namespace kradox::web
