/*
 * Joins the letter and digit runs of a phrase into one test name, raising each run's first letter.
 */
#include "support/case_names.h"

#include <cctype>

namespace kradox::testing {

std::string caseName(std::string_view words) {
  std::string name;
  bool wordStarts = true;
  for (const char c : words) {
    // std::isalnum and std::toupper need a value that fits unsigned char; a negative char would be
    // undefined behaviour.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) == 0) {
      wordStarts = true;  // GoogleTest takes letters, digits and '_' only
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(u)) : c;
    wordStarts = false;
  }
  return name;
}

}  // namespace kradox::testing
