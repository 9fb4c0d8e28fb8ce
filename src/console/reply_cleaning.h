#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kradox::console {

// Turns a typed line into the reply a scene sees: blanks before it and after
// it removed, a double-quoted reply taken as it stands. Nothing means the line
// must be typed again ("Redo from start"): it held a comma outside quotes, or
// text after the closing quote.
std::optional<std::string> cleanReply(std::string_view line);

}  // namespace kradox::console
