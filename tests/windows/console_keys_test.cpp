// What the Windows console's input records mean to the game: the records as
// ReadConsoleInputW gives them, on a real console and under wine.
#include "windows/console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace kradox::windows {
namespace {

using Kind = RecordMeaning::Kind;

RecordMeaning press(Key k, int count = 1) {
  return {Kind::Press, KeyPress::of(k), count};
}
RecordMeaning character(std::uint8_t b, int count = 1) {
  return {Kind::Press, KeyPress::character(b), count};
}
const RecordMeaning kModifier = press(Key::Modifier);
const RecordMeaning kRefused{Kind::Refused, KeyPress::of(Key::Modifier), 1};
const RecordMeaning kNothing{};

KeyRecord key(std::uint16_t vk, char16_t ch, std::uint32_t state = 0) {
  KeyRecord r;
  r.virtualKey = vk;
  r.unicodeChar = ch;
  r.controlKeyState = state;
  return r;
}

// AltGr, as Windows reports it: right Alt with left Ctrl.
constexpr std::uint32_t kAltGr = kRightAlt | kLeftCtrl;

TEST(ConsoleKeys, EachKeyDownMeansWhatItMeansInTheTerminal) {
  const struct {
    const char* name;
    KeyRecord record;
    RecordMeaning want;
  } cases[] = {
      {"a", key('A', u'a'), character('a')},
      {"shifted A", key('A', u'A', kShift), character('A')},
      {"a with caps lock on", key('A', u'A', kCapsLockOn), character('A')},
      {"blank", key(0x20, u' '), character(' ')},
      {"comma", key(0xBC, u','), character(',')},
      {"a keypad digit with num lock on", key(0x61, u'1', kNumLockOn), character('1')},
      {"not sign", key(0xDC, u'\u00AC'), character(0xAA)},
      {"e acute", key('E', u'\u00E9'), character(0x82)},
      // AltGr types the characters of its layer (German layout: @ and {).
      {"AltGr Q", key('Q', u'@', kAltGr), character('@')},
      {"AltGr 7", key('7', u'{', kAltGr), character('{')},
      {"AltGr with right Ctrl too", key('Q', u'@', kAltGr | kRightCtrl), character('@')},
      // Characters the code page lacks: a press that types nothing, and the bell.
      {"euro sign", key('E', u'\u20AC', kAltGr), kRefused},
      {"emoji first half", key(0, u'\xD83D'), kRefused},
      {"emoji second half", key(0, u'\xDE00'), kNothing},
      // The editing keys: grey ones with ENHANCED_KEY, the keypad's without.
      {"Enter", key(0x0D, u'\r'), press(Key::Enter)},
      {"keypad Enter", key(0x0D, u'\r', kEnhancedKey), press(Key::Enter)},
      {"Backspace", key(0x08, u'\b'), press(Key::Backspace)},
      {"Esc", key(0x1B, u'\x1b'), press(Key::Escape)},
      {"Left", key(0x25, 0, kEnhancedKey), press(Key::Left)},
      {"keypad Left", key(0x25, 0), press(Key::Left)},
      {"Right", key(0x27, 0, kEnhancedKey), press(Key::Right)},
      {"keypad Right", key(0x27, 0), press(Key::Right)},
      {"Up", key(0x26, 0, kEnhancedKey), press(Key::Up)},
      {"keypad Up", key(0x26, 0), press(Key::Up)},
      {"Down", key(0x28, 0, kEnhancedKey), press(Key::Down)},
      {"keypad Down", key(0x28, 0), press(Key::Down)},
      {"Home", key(0x24, 0, kEnhancedKey), press(Key::Home)},
      {"keypad Home", key(0x24, 0), press(Key::Home)},
      {"End", key(0x23, 0, kEnhancedKey), press(Key::End)},
      {"keypad End", key(0x23, 0), press(Key::End)},
      {"Insert", key(0x2D, 0, kEnhancedKey), press(Key::Insert)},
      {"keypad Insert", key(0x2D, 0), press(Key::Insert)},
      {"Delete", key(0x2E, 0, kEnhancedKey), press(Key::Delete)},
      {"keypad Delete", key(0x2E, 0), press(Key::Delete)},
      {"shifted Left", key(0x25, 0, kEnhancedKey | kShift), press(Key::Left)},
      // Keys with no editing function, as in the terminal.
      {"Tab", key(0x09, u'\t'), press(Key::Other)},
      {"F1", key(0x70, 0), press(Key::Other)},
      {"Page Down", key(0x22, 0, kEnhancedKey), press(Key::Other)},
      {"keypad 5 with num lock off", key(0x0C, 0), press(Key::Other)},
      {"Pause", key(0x13, 0), press(Key::Other)},
      {"Alt a", key('A', u'a', kLeftAlt), press(Key::Other)},
      {"Ctrl a", key('A', u'\x01', kLeftCtrl), press(Key::Other)},
      {"a key wine names no key", key(0, 0), press(Key::Other)},
      // Modifier and lock keys alone: the key-down signal only.
      {"Shift", key(0x10, 0, kShift), kModifier},
      {"left Shift", key(0xA0, 0, kShift), kModifier},
      {"right Shift", key(0xA1, 0, kShift), kModifier},
      {"Ctrl", key(0x11, 0, kLeftCtrl), kModifier},
      {"right Ctrl", key(0x11, 0, kRightCtrl | kEnhancedKey), kModifier},
      {"Alt", key(0x12, 0, kLeftAlt), kModifier},
      {"AltGr", key(0x12, 0, kAltGr | kEnhancedKey), kModifier},
      {"left Ctrl VK", key(0xA2, 0, kLeftCtrl), kModifier},
      {"right Alt VK", key(0xA5, 0, kRightAlt), kModifier},
      {"Caps Lock", key(0x14, 0, kCapsLockOn), kModifier},
      {"Num Lock", key(0x90, 0, kNumLockOn | kEnhancedKey), kModifier},
      {"Scroll Lock", key(0x91, 0, kScrollLockOn), kModifier},
      // The Windows key is the system's.
      {"Windows key", key(0x5B, 0, kEnhancedKey), kNothing},
      // The break keys: Ctrl+C as a key record (processed input off), and
      // Ctrl+Break as VK_CANCEL, which is how wine and a driver send it.
      {"Ctrl C", key('C', u'\x03', kLeftCtrl), press(Key::CtrlC)},
      {"right Ctrl C", key('C', u'\x03', kRightCtrl), press(Key::CtrlC)},
      {"Ctrl shifted C", key('C', u'\x03', kLeftCtrl | kShift), press(Key::CtrlC)},
      {"Ctrl C with caps lock on", key('C', u'\x03', kLeftCtrl | kCapsLockOn), press(Key::CtrlC)},
      {"Ctrl Break", key(0x03, 0, kLeftCtrl | kEnhancedKey), press(Key::CtrlBreak)},
      {"VK_CANCEL alone", key(0x03, 0), press(Key::CtrlBreak)},
      {"Ctrl Pause", key(0x13, 0, kRightCtrl), press(Key::CtrlBreak)},
      // AltGr with C is not Ctrl+C.
      {"AltGr C", key('C', u'\u00A9', kAltGr), kRefused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recordMeaning(c.record), c.want) << c.name;
  }
}

TEST(ConsoleKeys, ARepeatCountIsThatManyPresses) {
  KeyRecord a = key('A', u'a');
  a.repeatCount = 3;
  EXPECT_EQ(recordMeaning(a), character('a', 3));
  KeyRecord shift = key(0x10, 0, kShift);
  shift.repeatCount = 5;
  EXPECT_EQ(recordMeaning(shift), press(Key::Modifier, 5));
  KeyRecord left = key(0x25, 0, kEnhancedKey);
  left.repeatCount = 0;  // seen from some drivers: still one press
  EXPECT_EQ(recordMeaning(left), press(Key::Left));
}

TEST(ConsoleKeys, KeyUpsAndRecordsThatAreNoKeysMeanNothing) {
  KeyRecord up = key('A', u'a');
  up.keyDown = false;
  EXPECT_EQ(recordMeaning(up), kNothing);
  KeyRecord shiftUp = key(0x10, 0);
  shiftUp.keyDown = false;
  EXPECT_EQ(recordMeaning(shiftUp), kNothing);
  // Mouse, window size, menu and focus records.
  for (const std::uint16_t type : {std::uint16_t{0x0002}, std::uint16_t{0x0004},
                                   std::uint16_t{0x0008}, std::uint16_t{0x0010}}) {
    KeyRecord r = key('A', u'a');
    r.eventType = type;
    EXPECT_EQ(recordMeaning(r), kNothing) << type;
  }
}

}  // namespace
}  // namespace kradox::windows
