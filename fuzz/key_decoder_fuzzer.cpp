// The key decoder under any bytes a terminal could send: broken UTF-8, cut
// and overlong escape sequences, keyboard protocol reports with wild numbers.
// It must use every byte, never make more events than bytes, and decode the
// same events however read(2) happens to split the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace {

using kradox::console::Key;
using kradox::terminal::InputEvent;
using kradox::terminal::KeyDecoder;

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "key decoder fuzzer: %s\n", what);
    std::abort();
  }
}

void checkEvent(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Press:
      require(e.key.key <= Key::Modifier, "a press of no key");
      require(e.key.key == Key::Char || e.key.byte == 0, "a byte on a key that is no character");
      break;
    case InputEvent::Kind::Refused:
    case InputEvent::Kind::KittyFlags:
    case InputEvent::Kind::DeviceAttributes:
    case InputEvent::Kind::ModeReport:
    case InputEvent::Kind::Suspend:
      break;
    case InputEvent::Kind::CursorStyle:
      require(e.value >= 0 && e.value <= 6, "a cursor style DECSCUSR does not know");
      break;
    default:
      require(false, "an event of no kind");
  }
}

// Takes every event the decoder has ready.
void drain(KeyDecoder& decoder, std::vector<InputEvent>& events, std::size_t bytes) {
  while (const auto e = decoder.next()) {
    checkEvent(*e);
    events.push_back(*e);
    require(events.size() <= bytes, "more events than bytes");
  }
}

// Feeds `bytes` in the pieces `cuts` marks, with no pause between them long
// enough to expire a held sequence, then lets the last one expire.
std::vector<InputEvent> decode(KeyDecoder::Encoding encoding, std::string_view bytes,
                               const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder(encoding);
  std::vector<InputEvent> events;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    decoder.feed(bytes.substr(from, cut - from));
    drain(decoder, events, bytes.size());
    from = cut;
  }
  decoder.feed(bytes.substr(from));
  drain(decoder, events, bytes.size());
  // A held partial sequence is taken as it stands once no more bytes come,
  // which may free a further partial one behind it.
  for (std::size_t round = 0; decoder.holdsPartial(); ++round) {
    require(round <= bytes.size(), "held bytes never expire");
    decoder.expire();
    drain(decoder, events, bytes.size());
  }
  return events;
}

}  // namespace

// The first byte picks the encoding and how the rest is cut into reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const KeyDecoder::Encoding encoding =
      (data[0] & 1) != 0 ? KeyDecoder::Encoding::Latin1 : KeyDecoder::Encoding::Utf8;
  const std::size_t step = (data[0] >> 1) % 8 + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<InputEvent> whole = decode(encoding, bytes, {});
  std::vector<std::size_t> cuts;
  for (std::size_t at = step; at < bytes.size(); at += step) {
    cuts.push_back(at);
  }
  const std::vector<InputEvent> pieces = decode(encoding, bytes, cuts);
  require(whole == pieces, "the events depend on how the input was cut");
  return 0;
}
