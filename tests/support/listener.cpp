#include "support/listener.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kradox::testing {

namespace {

// Fitted by least squares on espeak-ng 1.51's own lengths (`espeak-ng -w`,
// silence at the end included) for the fixtures' lines.
constexpr double kPerLine = 0.43;
constexpr double kPerLetter = 0.049;
constexpr double kPerDigit = 0.39;
constexpr double kPerWord = 0.057;
constexpr double kPerClausePause = 0.30;  // , ; : and brackets
constexpr double kPerSentenceEnd = 0.13;  // . ! ? before a blank or the end

bool endsSentence(char c) {
  return c == '.' || c == '!' || c == '?';
}

}  // namespace

double speakingSeconds(std::string_view line) {
  int letters = 0;
  int digits = 0;
  int words = 0;
  int clausePauses = 0;
  int sentenceEnds = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool letter = std::isalpha(c) != 0;
    letters += letter ? 1 : 0;
    digits += std::isdigit(c) != 0 ? 1 : 0;
    words += letter && !inWord ? 1 : 0;
    inWord = letter;
    clausePauses += c == ',' || c == ';' || c == ':' || c == '(' || c == '[' ? 1 : 0;
    const bool last = i + 1 == line.size() || line[i + 1] == ' ';
    sentenceEnds += endsSentence(line[i]) && last ? 1 : 0;
  }
  return kPerLine + kPerLetter * letters + kPerDigit * digits + kPerWord * words +
         kPerClausePause * clausePauses + kPerSentenceEnd * sentenceEnds;
}

Listener::Listener(Game& game) {
  game.platform.onBlock([this, &game](const console::VirtualPlatform::Block& b) {
    const auto& said = game.platform.transcript().lines();
    const double now = static_cast<double>(b.now) / 1e6 + offset_;
    const bool spoke = seen_ < said.size();
    for (; seen_ < said.size(); ++seen_) {
      const std::string& line = said[seen_];
      lines_.push_back(line);
      if (std::getenv("KRADOX_LISTEN_DEBUG")) std::printf("%7.2f said %6.2f start %5.2f  %s\n", now, std::max(voiceFree_, now), line.empty()?0:speakingSeconds(line), line.c_str());
      voiceFree_ = std::max(voiceFree_, now) + (line.empty() ? 0 : speakingSeconds(line));
    }
    // A wait with no time limit that follows something said is a prompt: the
    // listener answers once the voice has said it all. Later waits of the
    // same prompt are the answer's own keys.
    if (!b.deadline && spoke) {
      const double lag = std::max(0.0, voiceFree_ - now);
      std::string last = said.back();
      if (last.front() == '?' && said.size() > 1) {
        last = said[said.size() - 2];
      }
      prompts_.push_back({last, now, lag});
      offset_ += lag;
    }
  });
}

}  // namespace kradox::testing
