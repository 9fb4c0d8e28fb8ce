#include "web/web_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "ansi/cp437.h"

namespace kradox::web {

namespace {

constexpr PageKey pressOf(Key k) {
  return {PageKey::Kind::Press, KeyPress::of(k)};
}

// Keys that raise the key-down signal when pressed on their own.
constexpr std::array<std::string_view, 7> kModifierKeys = {
    "Shift", "Control", "Alt", "AltGraph", "CapsLock", "NumLock", "ScrollLock",
};

// Named keys of the reply editor. "PageUp" and "PageDown" have no editing
// function, as in the terminal, but they are the game's: they must not scroll
// the page. Tab is not among them: on a page it moves the focus between the
// game and the page's link and button, so it is the browser's (the terminal
// still refuses it with the bell). The short names are older browsers'.
constexpr std::array<std::pair<std::string_view, Key>, 21> kNamedKeys = {{
    {"Enter", Key::Enter},     {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},   {"Del", Key::Delete},
    {"Insert", Key::Insert},   {"ArrowLeft", Key::Left},
    {"Left", Key::Left},       {"ArrowRight", Key::Right},
    {"Right", Key::Right},     {"ArrowUp", Key::Up},
    {"Up", Key::Up},           {"ArrowDown", Key::Down},
    {"Down", Key::Down},       {"Home", Key::Home},
    {"End", Key::End},         {"Escape", Key::Escape},
    {"Esc", Key::Escape},      {"PageUp", Key::Other},
    {"PageDown", Key::Other},  {"Clear", Key::Other},
    {"Separator", Key::Other},
}};

// The one code point `text` holds in UTF-8; nothing for a longer text, an
// empty one or broken UTF-8.
std::optional<char32_t> singleCodepoint(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  char32_t cp = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xC2) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0x80) {
    return std::nullopt;
  }
  if (text.size() != length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

bool printable(char32_t cp) {
  return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

PageKey pageKey(std::string_view key, unsigned modifiers) {
  for (const std::string_view m : kModifierKeys) {
    if (key == m) {
      return {PageKey::Kind::Signal, KeyPress::of(Key::Modifier)};
    }
  }
  const bool altGraph = (modifiers & kAltGraph) != 0;
  const bool ctrl = (modifiers & kCtrl) != 0 && !altGraph;
  const bool alt = (modifiers & kAlt) != 0 && !altGraph;
  if ((modifiers & kMeta) != 0) {
    return {};  // the system's and the browser's shortcuts
  }
  if (ctrl && (key == "c" || key == "C")) {
    return pressOf(Key::CtrlC);
  }
  if (ctrl && (key == "Pause" || key == "Cancel")) {
    return pressOf(Key::CtrlBreak);
  }
  if (ctrl || alt) {
    return {};  // the browser's shortcuts stay the browser's
  }
  for (const auto& [name, k] : kNamedKeys) {
    if (key == name) {
      return pressOf(k);
    }
  }
  const auto cp = singleCodepoint(key);
  if (!cp || !printable(*cp)) {
    return {};  // function keys, dead keys, media keys and the like
  }
  if (const auto byte = ansi::cp437FromCodepoint(*cp)) {
    return {PageKey::Kind::Press, KeyPress::character(*byte)};
  }
  return {PageKey::Kind::Refused, KeyPress::of(Key::Modifier)};
}

}  // namespace kradox::web
