#include "windows/console_keys.h"

#include "ansi/cp437.h"

namespace kradox::windows {

namespace {

// The virtual-key codes the game tells apart (winuser.h's values).
enum VirtualKey : std::uint16_t {
  kVkCancel = 0x03,
  kVkBack = 0x08,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkKeyC = 0x43,
  kVkLeftWin = 0x5B,
  kVkRightWin = 0x5C,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
  kVkLeftShift = 0xA0,
  kVkRightMenu = 0xA5,  // the last of the left and right modifier keys
};

constexpr std::uint32_t kCtrl = kLeftCtrl | kRightCtrl;
constexpr std::uint32_t kAlt = kLeftAlt | kRightAlt;

bool isModifierKey(std::uint16_t vk) {
  return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapital ||
         vk == kVkNumLock || vk == kVkScroll || (vk >= kVkLeftShift && vk <= kVkRightMenu);
}

RecordMeaning pressOf(Key key, int count) {
  return {RecordMeaning::Kind::Press, KeyPress::of(key), count};
}

// The editing keys by their virtual key: the same with ENHANCED_KEY (the
// grey keys) and without (the keypad's, with Num Lock off).
bool editingKey(std::uint16_t vk, Key& key) {
  switch (vk) {
    case kVkReturn:
      key = Key::Enter;
      return true;
    case kVkBack:
      key = Key::Backspace;
      return true;
    case kVkEscape:
      key = Key::Escape;
      return true;
    case kVkLeft:
      key = Key::Left;
      return true;
    case kVkRight:
      key = Key::Right;
      return true;
    case kVkUp:
      key = Key::Up;
      return true;
    case kVkDown:
      key = Key::Down;
      return true;
    case kVkHome:
      key = Key::Home;
      return true;
    case kVkEnd:
      key = Key::End;
      return true;
    case kVkInsert:
      key = Key::Insert;
      return true;
    case kVkDelete:
      key = Key::Delete;
      return true;
    default:
      return false;
  }
}

}  // namespace

RecordMeaning recordMeaning(const KeyRecord& record) {
  if (record.eventType != KeyRecord::kKeyEvent || !record.keyDown) {
    return {};
  }
  // A record whose count is 0 still stands for the key once.
  const int count = record.repeatCount == 0 ? 1 : record.repeatCount;
  const std::uint16_t vk = record.virtualKey;
  const std::uint32_t state = record.controlKeyState;
  const bool ctrl = (state & kCtrl) != 0;
  const bool alt = (state & kAlt) != 0;
  if (isModifierKey(vk)) {
    return pressOf(Key::Modifier, count);
  }
  if (vk == kVkLeftWin || vk == kVkRightWin) {
    return {};  // the system's key, as in the browser
  }
  if (vk == kVkCancel || (vk == kVkPause && ctrl)) {
    return pressOf(Key::CtrlBreak, count);
  }
  // Ctrl with Alt is AltGr on Windows: only Ctrl alone makes Ctrl+C.
  if (ctrl && !alt && (vk == kVkKeyC || record.unicodeChar == 0x03)) {
    return pressOf(Key::CtrlC, count);
  }
  if (Key key; editingKey(vk, key)) {
    return pressOf(key, count);
  }
  const char16_t ch = record.unicodeChar;
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    return {};  // a pair's second half: its first was the press
  }
  const bool chord = (ctrl || alt) && !(ctrl && alt);  // AltGr types characters
  if (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && !chord) {
    if (ch >= 0xD800 && ch <= 0xDBFF) {
      return {RecordMeaning::Kind::Refused, KeyPress::of(Key::Modifier), count};
    }
    if (const auto byte = ansi::cp437FromCodepoint(ch)) {
      return {RecordMeaning::Kind::Press, KeyPress::character(*byte), count};
    }
    return {RecordMeaning::Kind::Refused, KeyPress::of(Key::Modifier), count};
  }
  // Tab, the function keys, Page Up and Down, Alt or Ctrl with a key: keys
  // with no editing function, as the terminal has them.
  return pressOf(Key::Other, count);
}

}  // namespace kradox::windows
