#pragma once

#include <string_view>

namespace kradox::windows {

// True when `path` names one of Windows' devices rather than a file: CON,
// CONIN$, CONOUT$, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 as the last
// part of the path, in any case, with an extension or trailing dots and
// blanks ("nul.txt", "C:\\games\\CON "), or anything under "\\\\.\\". Pure.
bool isDeviceName(std::string_view path);

}  // namespace kradox::windows
