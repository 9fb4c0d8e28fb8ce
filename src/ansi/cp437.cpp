/*
 * Translates between code page 437 bytes and what a modern terminal can show or send. Output
 * starts at appendGlyphs, which turns a run of bytes into either UTF-8 glyphs or single ASCII
 * look-alikes, as its caller chooses. Input goes the other way: a Unicode code point is looked up
 * in a sorted index built from the same glyph table, so both directions agree. The tables are
 * constant and the index is built on first use, so no call has to come before another.
 */
#include "ansi/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kradox::ansi {

namespace {
// Byte 0x00 shows as a blank, as on the PC screen.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    " ", "\xe2\x98\xba", "\xe2\x98\xbb", "\xe2\x99\xa5", "\xe2\x99\xa6", "\xe2\x99\xa3", "\xe2\x99\xa0", "\xe2\x80\xa2",
    "\xe2\x97\x98", "\xe2\x97\x8b", "\xe2\x97\x99", "\xe2\x99\x82", "\xe2\x99\x80", "\xe2\x99\xaa", "\xe2\x99\xab", "\xe2\x98\xbc",
    "\xe2\x96\xba", "\xe2\x97\x84", "\xe2\x86\x95", "\xe2\x80\xbc", "\xc2\xb6", "\xc2\xa7", "\xe2\x96\xac", "\xe2\x86\xa8",
    "\xe2\x86\x91", "\xe2\x86\x93", "\xe2\x86\x92", "\xe2\x86\x90", "\xe2\x88\x9f", "\xe2\x86\x94", "\xe2\x96\xb2", "\xe2\x96\xbc",
    " ", "!", "\"", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "\xe2\x8c\x82",
    "\xc3\x87", "\xc3\xbc", "\xc3\xa9", "\xc3\xa2", "\xc3\xa4", "\xc3\xa0", "\xc3\xa5", "\xc3\xa7",
    "\xc3\xaa", "\xc3\xab", "\xc3\xa8", "\xc3\xaf", "\xc3\xae", "\xc3\xac", "\xc3\x84", "\xc3\x85",
    "\xc3\x89", "\xc3\xa6", "\xc3\x86", "\xc3\xb4", "\xc3\xb6", "\xc3\xb2", "\xc3\xbb", "\xc3\xb9",
    "\xc3\xbf", "\xc3\x96", "\xc3\x9c", "\xc2\xa2", "\xc2\xa3", "\xc2\xa5", "\xe2\x82\xa7", "\xc6\x92",
    "\xc3\xa1", "\xc3\xad", "\xc3\xb3", "\xc3\xba", "\xc3\xb1", "\xc3\x91", "\xc2\xaa", "\xc2\xba",
    "\xc2\xbf", "\xe2\x8c\x90", "\xc2\xac", "\xc2\xbd", "\xc2\xbc", "\xc2\xa1", "\xc2\xab", "\xc2\xbb",
    "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x94\x82", "\xe2\x94\xa4", "\xe2\x95\xa1", "\xe2\x95\xa2", "\xe2\x95\x96",
    "\xe2\x95\x95", "\xe2\x95\xa3", "\xe2\x95\x91", "\xe2\x95\x97", "\xe2\x95\x9d", "\xe2\x95\x9c", "\xe2\x95\x9b", "\xe2\x94\x90",
    "\xe2\x94\x94", "\xe2\x94\xb4", "\xe2\x94\xac", "\xe2\x94\x9c", "\xe2\x94\x80", "\xe2\x94\xbc", "\xe2\x95\x9e", "\xe2\x95\x9f",
    "\xe2\x95\x9a", "\xe2\x95\x94", "\xe2\x95\xa9", "\xe2\x95\xa6", "\xe2\x95\xa0", "\xe2\x95\x90", "\xe2\x95\xac", "\xe2\x95\xa7",
    "\xe2\x95\xa8", "\xe2\x95\xa4", "\xe2\x95\xa5", "\xe2\x95\x99", "\xe2\x95\x98", "\xe2\x95\x92", "\xe2\x95\x93", "\xe2\x95\xab",
    "\xe2\x95\xaa", "\xe2\x94\x98", "\xe2\x94\x8c", "\xe2\x96\x88", "\xe2\x96\x84", "\xe2\x96\x8c", "\xe2\x96\x90", "\xe2\x96\x80",
    "\xce\xb1", "\xc3\x9f", "\xce\x93", "\xcf\x80", "\xce\xa3", "\xcf\x83", "\xc2\xb5", "\xcf\x84",
    "\xce\xa6", "\xce\x98", "\xce\xa9", "\xce\xb4", "\xe2\x88\x9e", "\xcf\x86", "\xce\xb5", "\xe2\x88\xa9",
    "\xe2\x89\xa1", "\xc2\xb1", "\xe2\x89\xa5", "\xe2\x89\xa4", "\xe2\x8c\xa0", "\xe2\x8c\xa1", "\xc3\xb7", "\xe2\x89\x88",
    "\xc2\xb0", "\xe2\x88\x99", "\xc2\xb7", "\xe2\x88\x9a", "\xe2\x81\xbf", "\xc2\xb2", "\xe2\x96\xa0", "\xc2\xa0",
};
// clang-format on
// For 0x00 to 0x1F, 0x7F and the upper half; the rest is ASCII already.
constexpr std::string_view kNearLow = " OOvv+*.o.oMF;;*><|!Pp-|^v><L-^v";
// Sixteen characters to a row, the first for byte 0x80. A character added or dropped shifts every
// look-alike after it.
constexpr std::string_view kNearHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    ":%#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_[]^"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";
// The lookups index these strings unchecked, so the lengths must match the byte ranges exactly.
static_assert(kNearLow.size() == 32 && kNearHigh.size() == 128);

// Undoes UTF-8 for one table entry by joining the payload bits of its bytes: "\xc3\xa9" gives
// (0x03 << 6) | 0x29 = 0xE9. It checks nothing, so it suits only well-formed sequences of one to
// three bytes.
char32_t decodeGlyph(std::string_view g) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(g[i]));
  };
  switch (g.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    default:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  }
}
}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view cp437Glyph(std::uint8_t byte) {
  return kGlyphs[byte];
}

char cp437Nearest(std::uint8_t byte) {
  if (byte < 0x20) {
    return kNearLow[byte];
  }
  if (byte == 0x7F) {
    return '^';
  }
  // Byte 0x9C, the pound sign, reads index 0x1C and gives 'L'.
  if (byte > 0x7F) {
    return kNearHigh[byte - 0x80];
  }
  return static_cast<char>(byte);
}

std::optional<std::uint8_t> cp437FromCodepoint(char32_t codepoint) {
  // Sorted once by code point; 0x00 is left out so a typed blank is 0x20.
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 255> t{};
    // Byte b goes to slot b - 1, which fills all 255 slots.
    for (int b = 1; b < 256; ++b) {
      t[b - 1] = {decodeGlyph(kGlyphs[b]), static_cast<std::uint8_t>(b)};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  // Pairs compare by code point first, and byte 0 is below any byte stored, so the search lands on
  // the entry for this code point if there is one.
  const auto it =
      std::lower_bound(table.begin(), table.end(), std::pair{codepoint, std::uint8_t{0}});
  // Control codes end here too: 0x0D, for one, has no entry, because byte 0x0D is listed under its
  // note glyph.
  if (it == table.end() || it->first != codepoint) {
    return std::nullopt;
  }
  return it->second;
}

// Adds to whatever out already holds.
void appendGlyphs(std::string& out, std::string_view text, bool utf8) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control bytes fail this test and go out as pictures: 0x1B becomes a left arrow or '<', so
    // text cannot start an escape sequence.
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (utf8) {
      out += cp437Glyph(byte);
    } else {
      // One character per byte, so the width in columns is kept.
      out += cp437Nearest(byte);
    }
  }
}

}  // namespace kradox::ansi
