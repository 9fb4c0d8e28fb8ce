/*
 * Writes to the C standard streams, flushing after each call and reporting output failures as
 * text.
 */
#include "cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kradox::cli {

bool writeStandardOutput(std::string_view text, std::string& whyNot) {
  // Cleared so that an old error is not reported; if still 0, "write error" stands in.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
      std::ferror(stdout) == 0) {
    return true;
  }
  const int error = errno;
  whyNot = error != 0 ? std::strerror(error) : "write error";
  return false;
}

void writeStandardErrorLine(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace kradox::cli
