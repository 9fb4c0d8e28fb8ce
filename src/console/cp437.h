#pragma once

#include <cstdint>
#include <string_view>

namespace kradox::console {

// The UTF-8 text of the code page 437 glyph of `byte` (0x00 to 0x1F and 0x7F
// are their glyphs too, never control characters).
std::string_view cp437Glyph(std::uint8_t byte);

}  // namespace kradox::console
