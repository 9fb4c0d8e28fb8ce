#pragma once

#include <string_view>

namespace kradox::ansi {

// True when a terminal that calls itself `term` (its TERM) is known to
// carry out REP, CSI Ps b, which repeats the glyph just written: the names
// whose terminfo entries declare it (xterm and its variants, kitty, VTE,
// foot, Alacritty, mintty, PuTTY, Windows Terminal, hterm), as ncurses
// would take them, and tmux, which carries it out though its entries do
// not say so. Not the Linux console, GNU screen, rxvt, st or an unknown
// name.
bool knownToRepeat(std::string_view term);

}  // namespace kradox::ansi
