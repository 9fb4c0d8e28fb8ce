#pragma once

namespace kradox::terminal {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file or pipe the game opens later is taken for its keyboard, its
// screen or its error output. Called before anything else opens.
void ensureStandardDescriptors();

// Whether the locale (from the environment) speaks UTF-8: what an error line
// may show as it is, and how the terminal's glyphs and keys are encoded.
// Sets LC_CTYPE from the environment.
bool localeIsUtf8();

}  // namespace kradox::terminal
