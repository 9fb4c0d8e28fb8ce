#pragma once

#include <windows.h>

namespace kradox::windows {

// The console as the game found it, given back on every way out: each
// ending (through give()), the break, the window closed, logoff and shutdown
// (the control handler), and a crash (the unhandled-exception filter and the
// terminate handler, which restore it and then let the crash report itself).
// One per process: the handlers Windows calls have no context of their own.
namespace guard {

// Saves the modes, the cursor's shape, the colours, the title and the code
// pages of the console on `input` and `output`, and installs the handlers.
// Ctrl+C and Ctrl+Break delivered as control signals set `breakEvent`.
void take(HANDLE input, HANDLE output, HANDLE breakEvent);
// Gives the console back as it was found (once; later calls do nothing).
// Safe from any thread. The screen's text stays as it is.
void give();
// Removes the handlers (after give()).
void release();

// A break key delivered as a control signal since the last call, if any:
// 1 for Ctrl+C, 2 for Ctrl+Break, 0 for none.
int takeBreak();

}  // namespace guard

}  // namespace kradox::windows
