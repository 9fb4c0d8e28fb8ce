#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace kradox::record {

// What an asciicast v2 recording's first line says.
struct CastHeader {
  int width = 80;
  int height = 25;
  std::int64_t timestamp = 0;  // the start, in seconds since the Unix epoch
  std::string title;
  std::string term;  // TERM where the game was played; empty: not said
};

// `bytes` as a JSON string, quotes included. Valid UTF-8 stays as it is,
// control characters, quotes and backslashes are escaped, and every byte
// that is not part of valid UTF-8 becomes U+FFFD, so the line is always
// valid JSON.
std::string jsonString(std::string_view bytes);

// The header line, line end included.
std::string castHeader(const CastHeader& header);

// One output event: `bytes` written `sinceStart` microseconds after the
// start, line end included.
std::string outputEvent(console::Micros sinceStart, std::string_view bytes);

}  // namespace kradox::record
