// The console's state as found, and the handlers that give it back.
#include "windows/console_guard.h"

#include <atomic>
#include <cstdlib>
#include <exception>

namespace kradox::windows::guard {

namespace {

constexpr DWORD kTitleChars = 1024;

// What take() read, for give() to put back. A flag stays false where the console refused the
// query, and give() then leaves that setting alone; a code page of 0 means the same.
struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE breakEvent = nullptr;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  bool haveInputMode = false;
  bool haveOutputMode = false;
  CONSOLE_CURSOR_INFO cursor{25, TRUE};
  bool haveCursor = false;
  WORD attributes = 0x07;
  bool haveAttributes = false;
  wchar_t title[kTitleChars] = {};
  bool haveTitle = false;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
};

Saved saved;
std::atomic<bool> taken{false};
std::atomic<bool> given{false};
// Holds just the latest break: Ctrl+C and then Ctrl+Break before the next takeBreak() reads as 2.
std::atomic<int> pendingBreak{0};
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
std::terminate_handler previousTerminate = nullptr;

// Windows calls this on a thread of its own, hence the atomics. The break is stored before the
// event is set, so a wait that wakes finds it. TRUE keeps the default handler from ending the
// process.
BOOL WINAPI onControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // The game's break keys: seen by the next wait for a key.
      pendingBreak.store(type == CTRL_C_EVENT ? 1 : 2);
      SetEvent(saved.breakEvent);
      return TRUE;
    default:
      // The window is closing, the user logs off or Windows shuts down: the
      // process ends once the handlers return.
      give();
      return FALSE;
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
  // The console is restored first, since the filter called next may end the process.
  give();
  return previousFilter != nullptr ? previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void onTerminate() {
  give();
  if (previousTerminate != nullptr) {
    previousTerminate();
  }
  // A terminate handler must not return, so this covers a previous one that is null or comes back.
  std::abort();
}

}  // namespace

void take(HANDLE input, HANDLE output, HANDLE breakEvent) {
  saved.input = input;
  saved.output = output;
  saved.breakEvent = breakEvent;
  saved.haveInputMode = GetConsoleMode(input, &saved.inputMode) != 0;
  saved.haveOutputMode = GetConsoleMode(output, &saved.outputMode) != 0;
  saved.haveCursor = GetConsoleCursorInfo(output, &saved.cursor) != 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) != 0) {
    saved.attributes = info.wAttributes;
    saved.haveAttributes = true;
  }
  saved.haveTitle = GetConsoleTitleW(saved.title, kTitleChars) > 0;
  saved.inputCodePage = GetConsoleCP();
  saved.outputCodePage = GetConsoleOutputCP();
  // Cleared before taken is set: the other way round, a give() in between could see a stale true
  // and restore nothing. The handlers go in last, when the saved state is complete.
  given.store(false);
  taken.store(true);
  SetConsoleCtrlHandler(onControl, TRUE);
  previousFilter = SetUnhandledExceptionFilter(onCrash);
  previousTerminate = std::set_terminate(onTerminate);
}

void give() {
  // The exchange lets one caller through, even when the game's ending and a control handler arrive
  // together.
  if (!taken.load() || given.exchange(true)) {
    return;
  }
  if (saved.haveInputMode) {
    SetConsoleMode(saved.input, saved.inputMode);
  }
  if (saved.haveOutputMode) {
    SetConsoleMode(saved.output, saved.outputMode);
  }
  if (saved.haveCursor) {
    SetConsoleCursorInfo(saved.output, &saved.cursor);
  }
  if (saved.haveAttributes) {
    SetConsoleTextAttribute(saved.output, saved.attributes);
  }
  if (saved.haveTitle) {
    SetConsoleTitleW(saved.title);
  }
  if (saved.inputCodePage != 0 && GetConsoleCP() != saved.inputCodePage) {
    SetConsoleCP(saved.inputCodePage);
  }
  if (saved.outputCodePage != 0 && GetConsoleOutputCP() != saved.outputCodePage) {
    SetConsoleOutputCP(saved.outputCodePage);
  }
}

void release() {
  // Once this is cleared give() does nothing, so a release() that comes first leaves the console
  // unrestored.
  if (!taken.exchange(false)) {
    return;
  }
  SetConsoleCtrlHandler(onControl, FALSE);
  SetUnhandledExceptionFilter(previousFilter);
  std::set_terminate(previousTerminate);
}

int takeBreak() {
  // Reads and clears in one step, so a break that arrives meanwhile is not lost.
  return pendingBreak.exchange(0);
}

}  // namespace kradox::windows::guard
