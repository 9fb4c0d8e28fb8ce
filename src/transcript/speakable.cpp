#include "transcript/speakable.h"

#include <cctype>

namespace kradox::transcript {

namespace {

bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool endsSentence(char c) {
  return c == '.' || c == '!' || c == '?';
}

bool isRunMark(char c) {
  return c == '=' || c == '.' || c == '-' || c == '_' || c == '*' || c == '~';
}

constexpr std::size_t kLongRun = 4;

// Appends a blank unless the text so far ends in one (or is empty).
void blank(std::string& out) {
  if (!out.empty() && out.back() != ' ') {
    out += ' ';
  }
}

}  // namespace

std::string speakable(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A menu's letter: "(a)" with a lowercase letter between the brackets.
    if (c == '(' && i + 2 < text.size() && std::islower(static_cast<unsigned char>(text[i + 1])) &&
        text[i + 2] == ')') {
      blank(out);
      out += text[i + 1];
      out += ':';
      i += 3;
      if (i < text.size() && text[i] != ' ') {
        out += ' ';
      }
      continue;
    }
    std::size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) {
      ++run;
    }
    if (isRunMark(c) && run >= kLongRun) {
      // Dropped; the words on either side stay apart.
      if (i > 0 && i + run < text.size() && text[i - 1] != ' ' && text[i + run] != ' ') {
        blank(out);
      }
      i += run;
      continue;
    }
    if (endsSentence(c)) {
      std::size_t end = i;
      while (end < text.size() && endsSentence(text[end])) {
        ++end;
      }
      out.append(text.substr(i, end - i));
      if (i > 0 && isLetter(text[i - 1]) && end < text.size() && isLetter(text[end])) {
        out += ' ';
      }
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  // What a dropped run leaves at either end.
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace kradox::transcript
