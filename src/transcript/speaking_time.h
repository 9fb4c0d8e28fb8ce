#pragma once

#include <string_view>

namespace kradox::transcript {

// espeak-ng's default rate, the voice of Orca and Speakup on Debian.
inline constexpr double kDefaultWordsPerMinute = 175;

// About how long a voice at `wordsPerMinute` takes to say `line`: an
// estimate from its letters, digits, words and the pauses its punctuation
// makes, fitted to espeak-ng's own lengths at its default rate and scaled
// for another (bench/speech_lengths.py compares it with espeak-ng).
double speakingSeconds(std::string_view line, double wordsPerMinute = kDefaultWordsPerMinute);

}  // namespace kradox::transcript
