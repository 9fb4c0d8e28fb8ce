#include "web/web_platform.h"

#include <emscripten.h>
#include <malloc.h>

#include <cmath>
#include <cstring>
#include <string>

#include "web/page.h"

namespace kradox::web {

namespace {
WebPlatform* current = nullptr;
// The page's shapes: 0 hidden, 1 underline, 2 lower half block.
constexpr int kShapeHidden = 0;
constexpr int kShapeUnderline = 1;
constexpr int kShapeHalfBlock = 2;

int shapeOf(console::CursorShape shape) {
  switch (shape) {
    case console::CursorShape::Underline:
      return kShapeUnderline;
    case console::CursorShape::HalfBlock:
      return kShapeHalfBlock;
    case console::CursorShape::Hidden:
      break;
  }
  return kShapeHidden;
}
}  // namespace

WebPlatform::WebPlatform() {
  current = this;
  page::startGame();
}

WebPlatform::~WebPlatform() {
  if (current == this) {
    current = nullptr;
  }
}

WebPlatform* WebPlatform::active() {
  return current;
}

PageKey::Kind WebPlatform::keyDown(std::string_view key, unsigned modifiers) {
  const PageKey k = pageKey(key, modifiers);
  switch (k.kind) {
    case PageKey::Kind::Browser:
      return k.kind;
    case PageKey::Kind::Refused:
      // Still a key press: it ends a pause, but types nothing.
      bellDue_ = true;
      break;
    case PageKey::Kind::Press:
    case PageKey::Kind::Signal:
      break;
  }
  keys_.push_back(k.press);
  return k.kind;
}

Micros WebPlatform::monotonicMicros() {
  return static_cast<Micros>(std::floor(page::monotonicMillis() * 1000.0));
}

double WebPlatform::secondsSinceMidnight() {
  return page::secondsSinceMidnight();
}

void WebPlatform::send(const std::string& bytes, int shape) {
  const std::string said = transcript_.take();
  page::FrameExtras extras;
  extras.bell = bellDue_;
  extras.transcript = said.data();
  extras.transcriptLength = said.size();
  bellDue_ = false;
  page::show(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shape, extras);
}

void WebPlatform::present(const Screen& screen) {
  lastShape_ = shapeOf(screen.cursorShape);
  send(renderer_.frame(screen), lastShape_);
}

void WebPlatform::bell() {
  bellDue_ = true;
}

KeyWait WebPlatform::waitKey(std::optional<Micros> deadline) {
  for (;;) {
    if (!keys_.empty()) {
      const console::KeyPress k = keys_.front();
      keys_.pop_front();
      return {KeyWait::Status::Key, k};
    }
    const Micros now = monotonicMicros();
    if (deadline && now >= *deadline) {
      return {KeyWait::Status::Timeout, {}};
    }
    if (bellDue_ || !transcript_.empty()) {
      // Due since the last frame (a refused key's bell): it goes now, with
      // an empty frame, rather than when the game next draws.
      send({}, lastShape_);
    }
    // A wake-up may come early (a key the game does not take): look again.
    page::sleep(deadline ? static_cast<double>(*deadline - now) / 1000.0 : -1.0);
  }
}

void WebPlatform::finish(const Screen& screen) {
  // As in a terminal, the cursor shows again where the output left it.
  send(renderer_.finalFrame(screen), kShapeUnderline);
  if (current == this) {
    current = nullptr;  // keys now ask for a new game
  }
}

void WebPlatform::awaitNewGame() {
  page::awaitNewGame();
}

}  // namespace kradox::web

// The entry the page's key-down handler calls, synchronously, while the game
// is suspended in a wait (or between its steps).
namespace {
char keyText[64];
}  // namespace

extern "C" {

// Where the page writes the event's `key` value, in UTF-8 with a final NUL.
EMSCRIPTEN_KEEPALIVE char* kradox_key_buffer() {
  return keyText;
}

// One key-down event whose `key` is in the buffer, queued for the game that
// runs: 0 the browser keeps it, 1 the game takes it (the page prevents the
// browser's action), 2 it only raised the key-down signal (the browser keeps
// it too). Never blocks.
EMSCRIPTEN_KEEPALIVE int kradox_key_down(unsigned modifiers) {
  using kradox::web::PageKey;
  using kradox::web::WebPlatform;
  keyText[sizeof keyText - 1] = '\0';
  const std::string_view key(keyText, std::strlen(keyText));
  WebPlatform* p = WebPlatform::active();
  // Between games nothing is queued: the page only learns what the key is.
  switch (p != nullptr ? p->keyDown(key, modifiers) : kradox::web::pageKey(key, modifiers).kind) {
    case PageKey::Kind::Browser:
      return 0;
    case PageKey::Kind::Press:
    case PageKey::Kind::Refused:
      return 1;
    case PageKey::Kind::Signal:
      return 2;
  }
  return 0;
}

// The bytes of the game's heap in use, for the memory figures of the
// benchmark: flat from game to game and bout to bout.
EMSCRIPTEN_KEEPALIVE std::size_t kradox_heap_in_use() {
  return static_cast<std::size_t>(mallinfo().uordblks);
}
}
