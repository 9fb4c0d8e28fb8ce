#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key.h"

namespace kradox::fuzz {

// Reads fuzz bytes as key presses. The bytes below 0x20 name the keys that
// edit, end or break a reply (Enter twice, as a reply needs it most); 0x7F
// makes the byte after it a character whatever its value; every other byte is
// that character.
class KeyReader {
 public:
  KeyReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return at_ >= size_; }

  // The next byte, or 0 when none is left. Does not decode a key.
  std::uint8_t byte() { return done() ? 0 : data_[at_++]; }

  // The key the next bytes name; Enter once the bytes run out.
  console::KeyPress key() {
    using console::Key;
    using console::KeyPress;
    static constexpr std::array<Key, 16> kNamed = {
        Key::Enter, Key::Backspace, Key::Delete,   Key::Insert, Key::Left, Key::Right,
        Key::Home,  Key::End,       Key::Escape,   Key::Up,     Key::Down, Key::Other,
        Key::CtrlC, Key::CtrlBreak, Key::Modifier, Key::Enter,
    };
    const std::uint8_t b = byte();
    if (b == 0x7F) {
      return KeyPress::character(byte());
    }
    if (b < 0x20) {
      return KeyPress::of(kNamed[b & 0x0F]);
    }
    return KeyPress::character(b);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace kradox::fuzz
