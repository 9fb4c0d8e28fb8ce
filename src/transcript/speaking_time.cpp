#include "transcript/speaking_time.h"

#include <cctype>

namespace kradox::transcript {

namespace {

// Least squares on espeak-ng 1.51's lengths (`espeak-ng -w`, the silence at
// the end included) of the lines the game says on its fixture roads.
constexpr double kPerLine = 0.30;
constexpr double kPerLetter = 0.049;
constexpr double kPerDigit = 0.34;
constexpr double kPerWord = 0.046;
constexpr double kPerClausePause = 0.34;  // , ; : and an opening bracket
constexpr double kPerSentenceEnd = 0.24;  // . ! ? before a blank or the end

}  // namespace

double speakingSeconds(std::string_view line, double wordsPerMinute) {
  int letters = 0;
  int digits = 0;
  int words = 0;
  int clausePauses = 0;
  int sentenceEnds = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    letters += letter ? 1 : 0;
    digits += std::isdigit(static_cast<unsigned char>(c)) != 0 ? 1 : 0;
    words += letter && !inWord ? 1 : 0;
    inWord = letter;
    clausePauses += c == ',' || c == ';' || c == ':' || c == '(' || c == '[' ? 1 : 0;
    const bool beforeBlank = i + 1 == line.size() || line[i + 1] == ' ';
    sentenceEnds += (c == '.' || c == '!' || c == '?') && beforeBlank ? 1 : 0;
  }
  const double atDefault = kPerLine + kPerLetter * letters + kPerDigit * digits + kPerWord * words +
                           kPerClausePause * clausePauses + kPerSentenceEnd * sentenceEnds;
  return atDefault * kDefaultWordsPerMinute / wordsPerMinute;
}

}  // namespace kradox::transcript
