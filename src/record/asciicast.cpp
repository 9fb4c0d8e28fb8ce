/*
 * Builds the lines of a recording as text, keeping no state between calls: castHeader gives the
 * first line and outputEvent each later one. Both pass their free text through jsonString, which
 * copies the UTF-8 sequences that utf8Length accepts and escapes or replaces what would break the
 * line.
 */
#include "record/asciicast.h"

#include <cstdio>

namespace kradox::record {

namespace {

// The length of the valid UTF-8 sequence at `s[i]`, or 0 when there is none
// (overlong forms, surrogates and values past U+10FFFF are not valid).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  unsigned value = 0;
  // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2 and the overlong
  // test below needs no case for n == 2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    value = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    value = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    value = b & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input is invalid; one that ends exactly there still fits.
  if (i + n > s.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0u) != 0x80u) {
      return 0;
    }
    value = (value << 6) | (c & 0x3Fu);
  }
  const bool overlong = (n == 3 && value < 0x800) || (n == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) {
    return 0;
  }
  return n;
}

}  // namespace

std::string jsonString(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4 + 2);
  out += '"';
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      const std::size_t n = utf8Length(bytes, i);
      if (n == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(bytes.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (b) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", b);
          out += hex;
        } else {
          out += static_cast<char>(b);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string castHeader(const CastHeader& header) {
  std::string out = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                    ", \"height\": " + std::to_string(header.height) +
                    ", \"timestamp\": " + std::to_string(header.timestamp) +
                    ", \"title\": " + jsonString(header.title);
  if (!header.term.empty()) {
    out += ", \"env\": {\"TERM\": " + jsonString(header.term) + "}";
  }
  out += "}\n";
  return out;
}

std::string outputEvent(console::Micros sinceStart, std::string_view bytes) {
  // Fixed-point by hand: printf's %f would follow the locale's decimal mark.
  const console::Micros t = sinceStart < 0 ? 0 : sinceStart;
  char time[32];
  // The remainder is padded to six digits to keep its place value: 1050000 microseconds give
  // 1.050000, where unpadded digits would read 1.50000.
  std::snprintf(time, sizeof time, "%lld.%06lld", static_cast<long long>(t / 1'000'000),
                static_cast<long long>(t % 1'000'000));
  return std::string("[") + time + ", \"o\", " + jsonString(bytes) + "]\n";
}

}  // namespace kradox::record
