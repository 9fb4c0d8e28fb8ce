#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kradox::ansi {

// The UTF-8 text of the code page 437 glyph of `byte` (0x00 to 0x1F and 0x7F
// are their glyphs too, never control characters).
std::string_view cp437Glyph(std::uint8_t byte);

// The printable ASCII character nearest to the glyph of `byte`, for terminals
// whose encoding is not UTF-8 ("¬" becomes "-", box corners "+").
char cp437Nearest(std::uint8_t byte);

// The code page 437 byte whose glyph is the Unicode character `codepoint`, or
// nothing when the code page has no such glyph. A blank is 0x20, not 0x00.
std::optional<std::uint8_t> cp437FromCodepoint(char32_t codepoint);

// Appends `text` to `out` as a plain terminal shows it: printable ASCII as it
// is, every other byte as its glyph, in UTF-8 or (`utf8` false) as the
// nearest ASCII character.
void appendGlyphs(std::string& out, std::string_view text, bool utf8);

}  // namespace kradox::ansi
