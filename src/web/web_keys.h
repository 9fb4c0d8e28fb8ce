#pragma once

#include <cstdint>
#include <string_view>

#include "console/key.h"

namespace kradox::web {

using console::Key;
using console::KeyPress;

// The modifier keys held during a key-down event, as bits.
enum ModifierBits : unsigned {
  kCtrl = 1,
  kAlt = 2,
  kMeta = 4,
  kAltGraph = 8,  // the key was typed with AltGr: Ctrl and Alt do not count
};

// What a key-down event on the page is to the game.
struct PageKey {
  enum class Kind : std::uint8_t {
    Browser,  // not the game's: the browser keeps it, and nothing is raised
    Press,    // `press` is the game's, and the browser must not act on it
    Signal,   // a modifier or lock key alone: `press` is Modifier, the browser keeps it
    Refused,  // a character code page 437 lacks: the bell answers it, it types nothing
  };
  Kind kind = Kind::Browser;
  KeyPress press{};

  friend bool operator==(const PageKey&, const PageKey&) = default;
};

// The game's meaning of a key-down event's `key` value (a character in
// UTF-8, or a key name such as "ArrowLeft") with the modifiers held. An
// automatic repeat means what the first press meant. Pure.
PageKey pageKey(std::string_view key, unsigned modifiers);

}  // namespace kradox::web
