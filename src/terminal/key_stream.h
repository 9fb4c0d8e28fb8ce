#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "terminal/key_decoder.h"

namespace kradox::terminal {

// The terminal's input as the console wants it: key presses in order, each
// with its key-down signal, and the answers to the start-up queries noted.
//
// A pause needs only the key-down, and any byte read begins a key: with the
// legacy encodings the key-down is raised at the first byte of a sequence,
// and the key is decided afterwards (a lone Esc after its wait, an arrow
// once the rest of its bytes came), queued then without a second key-down.
// Under the keyboard protocol releases are sequences too, so a byte is not a
// press there; its presses come whole and raise the key-down as decoded.
// Pure: no I/O, no clock.
class KeyStream {
 public:
  struct Item {
    KeyPress key;
    bool keyDown = true;  // false: raised already, at the key's first byte
    friend bool operator==(const Item&, const Item&) = default;
  };

  explicit KeyStream(KeyDecoder::Encoding encoding) : decoder_(encoding) {}

  // Bytes read from the terminal.
  void feed(std::string_view bytes);
  // The lone-Esc wait ran out: the held bytes are taken as they stand.
  void expire();
  bool holdsPartial() const { return decoder_.holdsPartial(); }
  // Whether a key-down is raised at a sequence's first byte (legacy keys).
  void setEarlyKeyDown(bool on) { early_ = on; }
  void expectAnswers(bool on) { decoder_.expectAnswers(on); }

  // The next key for the console, if one is ready.
  std::optional<Item> nextKey();
  // Drops the keys decoded and not yet taken.
  void dropKeys() { keys_.clear(); }
  // True once after a character the code page cannot hold (the bell answers it).
  bool takeRefused();

  // What the terminal said of itself.
  bool kittyAnswered = false;
  bool syncAnswered = false;
  bool attributesSeen = false;
  std::optional<int> cursorStyle;  // the DECSCUSR style it reported

 private:
  void pump();

  KeyDecoder decoder_;
  std::deque<Item> keys_;
  bool early_ = true;
  bool refused_ = false;
  bool signalled_ = false;         // a key-down was raised for the held bytes
  std::uint64_t signalledAt_ = 0;  // where those bytes begin in the input
};

}  // namespace kradox::terminal
