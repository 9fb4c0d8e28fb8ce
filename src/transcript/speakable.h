#pragma once

#include <string>
#include <string_view>

namespace kradox::transcript {

// A line of the game's text as a voice can say it, its words unchanged: a
// menu's letter "(a)" becomes "a: " (said as the letter's name, where "(a)go"
// is said as the article), a run of four or more of one mark (= . - _ * ~) is
// dropped (a row of "=" is seconds of "equals"), and a word that follows a
// sentence's end without a blank gets one ("Fine.I'll" is said "fine dot").
std::string speakable(std::string_view text);

}  // namespace kradox::transcript
