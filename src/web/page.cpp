// The calls into the page's script. Module.page is the object the page hands
// the game when it starts it (site/kradox.js).
#include "web/page.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, kradox_page_show, (const void* bytes, int length, int shape, int bell,
                               const char* transcript, int transcriptLength), {
  Module.page.show(HEAPU8.slice(bytes, bytes + length), shape, bell !== 0,
                   transcriptLength > 0 ? UTF8ToString(transcript, transcriptLength) : "");
});

// The C++ stack is suspended until the promise settles, which the build must support (Asyncify or
// JSPI).
EM_ASYNC_JS(void, kradox_page_sleep, (double millis), {
  await Module.page.sleep(millis);
});

// One Date supplies all the parts, so they agree: 01:02:03.500 gives 3600 + 120 + 3 + 0.5 =
// 3723.5.
EM_JS(double, kradox_page_seconds_since_midnight, (), {
  const d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

EM_JS(void, kradox_page_start_game, (), {
  Module.page.startGame();
});

EM_ASYNC_JS(void, kradox_page_await_new_game, (), {
  await Module.page.gameOver();
});
// clang-format on

}  // namespace

namespace kradox::web::page {

// The script copies the bytes and decodes the transcript before this returns, so the caller may
// reuse both buffers at once. A null transcript is fine with length 0, as it is then not read.
void show(const std::uint8_t* bytes, std::size_t length, int shape, const FrameExtras& extras) {
  kradox_page_show(bytes, static_cast<int>(length), shape, extras.bell ? 1 : 0, extras.transcript,
                   static_cast<int>(extras.transcriptLength));
}

void sleep(double millis) {
  kradox_page_sleep(millis);
}

// The clock for measuring spans: unlike secondsSinceMidnight(), it doesn't start over at midnight.
double monotonicMillis() {
  return emscripten_get_now();
}

double secondsSinceMidnight() {
  return kradox_page_seconds_since_midnight();
}

void startGame() {
  kradox_page_start_game();
}

void awaitNewGame() {
  kradox_page_await_new_game();
}

}  // namespace kradox::web::page
