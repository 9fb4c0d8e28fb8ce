#pragma once

#include <termios.h>

#include <string_view>

// The real terminal's signal handlers and what they need, prepared in advance:
// in a handler only write(2), tcsetattr and plain values are used.
namespace kradox::terminal::signals {

// Installs the handlers for the terminal `ttyFd`, with its modes as found, the
// game's raw modes and the self-pipe end that wakes the main loop. Every
// signal that would end the process (but those ignored at start-up) restores
// the terminal, goes on to the handler found at start-up and ends the process
// by that signal; a stop (SIGTSTP) restores it, stops the process by the
// signal's default action and, on return, enters the game's modes again; a resize and a return are
// noted. Nothing is written to the terminal or changed in it while the game is not in its
// foreground.
void install(int ttyFd, const termios& saved, const termios& raw, int wakeWrite);
// Puts the default handlers back and lets go of the self-pipe end.
void uninstall();

// Makes a write past the file size limit (RLIMIT_FSIZE) fail with EFBIG
// instead of ending the game by SIGXFSZ with the terminal in its modes: for
// whatever writes a file that may grow. Called before install(), which then
// leaves the signal ignored.
void ignoreFileSizeSignal();

// The bytes a handler writes to leave the terminal as found (the cursor is
// placed first), and those that take it back into the game's modes.
void setRestoreBytes(std::string_view bytes);
void setReenterBytes(std::string_view bytes);
std::string_view restoreBytes();

// The game's modes may be on, with nothing to write (they are going on, or
// the restore bytes are written): a handler only puts the modes back.
void setModesOnly();
// Whether the terminal is in the game's modes (set only once they are): a
// handler restores everything only then.
void setRaw(bool raw);
// Where the output left the cursor, and whether the scrolling margins are in use.
void noteCursor(int row, int col);
void noteMarginsUsed();
// The output is plain lines that set no modes: a handler writes nothing of
// its own (no cursor placed, no sequence cancelled), only the restore bytes.
void setPlainLines(bool on);

// Stops the game's process group with SIGTSTP, as Ctrl+Z does where the
// terminal's line discipline reads it: the stop handler gives the terminal
// back first. Returns once the game is continued. Does nothing when the
// group is orphaned: the system stops no such group, since no shell could go
// on with it, and giving the terminal back for nothing would let keys typed
// meanwhile (a paste's Ctrl+C) act as signals.
void stopGroup();

// True once after each resize, or each return from a stop.
bool takeResized();
bool takeContinued();

}  // namespace kradox::terminal::signals
