/*
 * Turns one output event line of a recording back into its time and raw bytes, for tests that
 * replay or compare recordings. readEvent() checks the frame of the line, cuts out the time and
 * the string body, then undoes the escapes byte by byte. It is strict on purpose of the format: a
 * raw quote, a raw control byte or an unknown escape ends in bad(), which throws.
 */
#include "record/cast_reader.h"

#include <stdexcept>
#include <string>

namespace kradox::record {

namespace {

[[noreturn]] void bad(std::string_view line) {
  throw std::runtime_error("not an output event: " + std::string(line.substr(0, 60)));
}

// The code point comes from four hex digits, so it is at most U+FFFF and three bytes are enough.
// U+FFFD becomes EF BF BD.
void appendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

ReadEvent readEvent(std::string_view line) {
  // The line end is required too, so a line cut short is refused.
  if (!line.starts_with('[') || !line.ends_with("\"]\n")) {
    bad(line);
  }
  const std::size_t comma = line.find(", \"o\", \"");
  if (comma == std::string_view::npos) {
    bad(line);
  }
  ReadEvent e;
  e.time = std::stod(std::string(line.substr(1, comma - 1)));
  // The separator is 8 bytes and the closing quote, bracket and line end are 3. In [1.500000, "o",
  // "x"] the comma is at 9, so the body starts at 17 and is 21 - 9 - 8 - 3 = 1 byte long.
  const std::string_view body = line.substr(comma + 8, line.size() - comma - 8 - 3);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) {
      bad(line);
    }
    if (c != '\\') {
      e.bytes += c;
      continue;
    }
    if (++i == body.size()) {
      bad(line);
    }
    switch (body[i]) {
      case 'n':
        e.bytes += '\n';
        break;
      case 'r':
        e.bytes += '\r';
        break;
      case 't':
        e.bytes += '\t';
        break;
      case 'b':
        e.bytes += '\b';
        break;
      case '"':
      case '\\':
        e.bytes += body[i];
        break;
      case 'u':
        // Here i is at the u, and the digits at i + 1 to i + 4 must all lie inside the body.
        if (i + 4 >= body.size()) {
          bad(line);
        }
        appendUtf8(e.bytes, static_cast<unsigned>(
                                std::stoul(std::string(body.substr(i + 1, 4)), nullptr, 16)));
        // Skips the four digits; the loop's own ++i then passes the last of them.
        i += 4;
        break;
      default:
        bad(line);
    }
  }
  return e;
}

}  // namespace kradox::record
