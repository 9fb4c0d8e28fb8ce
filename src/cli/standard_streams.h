#pragma once

#include <string>
#include <string_view>

namespace kradox::cli {

// Writes `text` to the C library's standard output and flushes it. False,
// with the reason in `whyNot`, when it cannot be written. The stream's own
// mode decides the line ends (a System sets binary mode where it must).
bool writeStandardOutput(std::string_view text, std::string& whyNot);
// Writes `line` and a line end to the standard error, and flushes it.
void writeStandardErrorLine(std::string_view line);

}  // namespace kradox::cli
