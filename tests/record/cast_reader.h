#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kradox::record {

// One output event read back from a recording's line.
struct ReadEvent {
  double time = 0;
  std::string bytes;
};

// Reads back an output event line as the recorder writes it: [T, "o", "..."]
// with the escapes it uses. Throws std::runtime_error on anything else.
ReadEvent readEvent(std::string_view line);

}  // namespace kradox::record
