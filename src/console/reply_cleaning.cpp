/*
 * Strips or unquotes a typed line, with the first non-blank byte choosing the rule. A blank line
 * is an empty reply, not a refusal.
 */
#include "console/reply_cleaning.h"

namespace kradox::console {

std::optional<std::string> cleanReply(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) {
    return std::string{};
  }
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      // An unclosed quote takes the rest of the line, commas and trailing blanks included.
      return std::string(line.substr(i + 1));
    }
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) {
      return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }
  const std::size_t comma = line.find(',', i);
  if (comma != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t last = line.find_last_not_of(' ');
  return std::string(line.substr(i, last - i + 1));
}

}  // namespace kradox::console
