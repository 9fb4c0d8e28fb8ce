#include "ansi/terminal_names.h"

#include <algorithm>
#include <array>

namespace kradox::ansi {

namespace {

// Exact names: xterm-color, xterm-mono, xterm-r6 and the like are old
// xterms' entries without it, so no prefix stands for a family.
constexpr std::array<std::string_view, 27> kRepeating = {
    "xterm",
    "xterm-256color",
    "xterm-16color",
    "xterm-88color",
    "xterm-direct",
    "xterm-new",
    "xterm-utf8",
    "xterm-kitty",
    "kitty",
    "kitty-direct",
    "vte",
    "vte-256color",
    "vte-direct",
    "foot",
    "foot-direct",
    "alacritty",
    "alacritty-direct",
    "mintty",
    "mintty-direct",
    "putty",
    "putty-256color",
    "ms-terminal",
    "hterm",
    "hterm-256color",
    "tmux",
    "tmux-256color",
    "tmux-direct",
};

}  // namespace

bool knownToRepeat(std::string_view term) {
  return std::find(kRepeating.begin(), kRepeating.end(), term) != kRepeating.end();
}

}  // namespace kradox::ansi
