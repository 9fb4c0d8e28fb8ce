#pragma once

#include <cstdint>

#include "console/key.h"

namespace kradox::windows {

using console::Key;
using console::KeyPress;

// The fields of one console input record (INPUT_RECORD) that say what a key
// did, with the values the console API gives them. Plain data, so that the
// meaning of a record is pure code that builds and is tested anywhere.
struct KeyRecord {
  static constexpr std::uint16_t kKeyEvent =
      0x0001;  // KEY_EVENT; others are mouse, size, menu, focus
  std::uint16_t eventType = kKeyEvent;
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t unicodeChar = 0;  // UTF-16: one half of a pair for a character beyond the BMP
  std::uint32_t controlKeyState = 0;
};

// The control-key-state bits of a key record (wincon.h's names).
enum ControlKeyState : std::uint32_t {
  kRightAlt = 0x0001,
  kLeftAlt = 0x0002,
  kRightCtrl = 0x0004,
  kLeftCtrl = 0x0008,
  kShift = 0x0010,
  kNumLockOn = 0x0020,
  kScrollLockOn = 0x0040,
  kCapsLockOn = 0x0080,
  kEnhancedKey = 0x0100,
};

// What one input record is to the game.
struct RecordMeaning {
  enum class Kind : std::uint8_t {
    Nothing,  // a key-up, a record that is no key, a key the system keeps
    Press,    // `press`, `count` times (a held key's repeats come in one record)
    Refused,  // a character code page 437 lacks: a key press that types nothing, and the bell
  };
  Kind kind = Kind::Nothing;
  KeyPress press{};
  int count = 0;

  friend bool operator==(const RecordMeaning&, const RecordMeaning&) = default;
};

// The game's meaning of a console input record: every key-down is a press
// (Shift, Ctrl, Alt, AltGr and the lock keys alone are Modifier presses,
// which end a pause and type nothing); characters through code page 437 as
// in the terminal; Ctrl+C, and Ctrl+Break however it comes (VK_CANCEL, or
// Ctrl with Pause), are the break keys. Pure.
RecordMeaning recordMeaning(const KeyRecord& record);

}  // namespace kradox::windows
