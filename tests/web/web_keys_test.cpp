// What the page's key-down events mean to the game: the browser's `key`
// values and modifiers, as the browser edition reads them.
#include "web/web_keys.h"

#include <gtest/gtest.h>

namespace kradox::web {
namespace {

using Kind = PageKey::Kind;

PageKey press(Key k) {
  return {Kind::Press, KeyPress::of(k)};
}
PageKey character(std::uint8_t b) {
  return {Kind::Press, KeyPress::character(b)};
}
constexpr PageKey kSignal{Kind::Signal, KeyPress::of(Key::Modifier)};
constexpr PageKey kRefused{Kind::Refused, KeyPress::of(Key::Modifier)};
constexpr PageKey kBrowser{};

TEST(WebKeys, EachKeyMeansWhatItMeansInTheTerminal) {
  const struct {
    const char* key;
    unsigned mods;
    PageKey want;
  } cases[] = {
      // Characters by their code page 437 byte, shifted ones included.
      {"a", 0, character('a')},
      {"A", 0, character('A')},
      {" ", 0, character(' ')},
      {",", 0, character(',')},
      {"\"", 0, character('"')},
      {"\xC2\xAC", 0, character(0xAA)},      // ¬
      {"\xC3\xA9", 0, character(0x82)},      // é
      {"\xE2\x96\x84", 0, character(0xDC)},  // ▄
      // AltGr's characters count, though the browser adds Ctrl and Alt.
      {"@", kCtrl | kAlt | kAltGraph, character('@')},
      // Characters the code page lacks: the bell, and nothing typed.
      {"\xE2\x82\xAC", 0, kRefused},      // €
      {"\xF0\x9F\x98\x80", 0, kRefused},  // an emoji
      // The editing keys, in today's names and in older browsers'.
      {"Enter", 0, press(Key::Enter)},
      {"Backspace", 0, press(Key::Backspace)},
      {"Delete", 0, press(Key::Delete)},
      {"Del", 0, press(Key::Delete)},
      {"Insert", 0, press(Key::Insert)},
      {"ArrowLeft", 0, press(Key::Left)},
      {"ArrowRight", 0, press(Key::Right)},
      {"ArrowUp", 0, press(Key::Up)},
      {"Down", 0, press(Key::Down)},
      {"Home", 0, press(Key::Home)},
      {"End", 0, press(Key::End)},
      {"Escape", 0, press(Key::Escape)},
      {"Esc", 0, press(Key::Escape)},
      // The game's though it has no use for them: no scrolling.
      {"PageDown", 0, press(Key::Other)},
      // Tab moves the focus between the game and the page, as on any page.
      {"Tab", 0, kBrowser},
      // Modifier and lock keys alone raise the key-down signal only.
      {"Shift", 0, kSignal},
      {"Control", kCtrl, kSignal},
      {"Alt", kAlt, kSignal},
      {"AltGraph", kAltGraph, kSignal},
      {"CapsLock", 0, kSignal},
      {"NumLock", 0, kSignal},
      {"ScrollLock", 0, kSignal},
      // The break keys.
      {"c", kCtrl, press(Key::CtrlC)},
      {"C", kCtrl, press(Key::CtrlC)},
      {"Pause", kCtrl, press(Key::CtrlBreak)},
      {"Cancel", kCtrl, press(Key::CtrlBreak)},
      // The browser's and the system's own.
      {"r", kCtrl, kBrowser},
      {"v", kCtrl, kBrowser},
      {"ArrowLeft", kAlt, kBrowser},
      {"d", kAlt, kBrowser},
      {"c", kMeta, kBrowser},
      {"F5", 0, kBrowser},
      {"F12", 0, kBrowser},
      {"Pause", 0, kBrowser},
      {"Meta", kMeta, kBrowser},
      {"Dead", 0, kBrowser},
      {"Unidentified", 0, kBrowser},
      {"", 0, kBrowser},
      // Not a character: broken UTF-8, two characters, a control character.
      {"\xC3", 0, kBrowser},
      {"ab", 0, kBrowser},
      {"\x7F", 0, kBrowser},
      {"\xC2\x85", 0, kBrowser},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pageKey(c.key, c.mods), c.want) << '"' << c.key << "\" with modifiers " << c.mods;
  }
}

}  // namespace
}  // namespace kradox::web
