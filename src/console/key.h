#pragma once

#include <cstdint>

namespace kradox::console {

// What a key press is to the console. Every press raises the key-down signal;
// all but Modifier and CtrlBreak also go into the type-ahead queue.
enum class Key : std::uint8_t {
  Char,  // a character key; its code page 437 byte is in KeyPress::byte
  Enter,
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Home,
  End,
  Escape,
  Up,
  Down,
  Other,  // a key that produces input but has no editing function
  CtrlC,
  CtrlBreak,  // ends a pause, is not queued, and stops a reply being typed
  Modifier,   // Shift, Ctrl, Alt or a lock key pressed alone (or a repeat)
};

struct KeyPress {
  Key key = Key::Char;
  std::uint8_t byte = 0;

  static constexpr KeyPress character(std::uint8_t b) { return {Key::Char, b}; }
  static constexpr KeyPress of(Key k) { return {k, 0}; }
  friend constexpr bool operator==(const KeyPress&, const KeyPress&) = default;
};

// True for the presses that go into the type-ahead queue.
constexpr bool producesInput(KeyPress k) {
  return k.key != Key::Modifier && k.key != Key::CtrlBreak;
}

}  // namespace kradox::console
