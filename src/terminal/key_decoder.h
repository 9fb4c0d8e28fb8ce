#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"

namespace kradox::terminal {

using console::Key;
using console::KeyPress;

// One thing the terminal said on its input: a key press for the console, a
// typed character the code page cannot hold, or an answer to a query.
struct InputEvent {
  enum class Kind : std::uint8_t {
    Press,             // `key` is the press (an automatic repeat is a press too)
    Refused,           // a character with no code page 437 byte: the bell answers it
    KittyFlags,        // the keyboard protocol is spoken; `value` holds its flags
    DeviceAttributes,  // the primary device attributes: every query before it is answered
    ModeReport,        // a mode's state: `mode` and `value` (1 or 2: the mode exists)
    CursorStyle,       // the cursor's DECSCUSR style, `value` (0 to 6), from a DECRQSS answer
    Suspend,           // Ctrl+Z: the player asks to stop the game, as a shell's job
  };
  Kind kind = Kind::Press;
  KeyPress key{};
  int mode = 0;
  int value = 0;

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Turns the raw bytes of a terminal's keyboard into events. It understands
// the legacy encodings (plain bytes, UTF-8 or Latin-1 characters, CSI and
// SS3 keys with their `~` forms, the Linux console's and tmux's) and the
// kitty keyboard protocol's CSI u reports (presses, repeats, releases,
// modifiers alone, the text of a key). No I/O: feed it what read(2) gave.
//
// Whatever else a terminal says is no key, however late it comes: control
// strings (DCS, OSC, APC, PM, SOS, ended by ST or BEL, in their 7-bit and
// 8-bit forms), mouse, focus, cursor position and window reports, status
// answers, paste marks. Only the answers the game asks for are events.
//
// A lone Esc cannot be told from the start of a sequence until more bytes
// come or none do: while holdsPartial() is true the caller waits up to
// kEscapeTimeoutMicros for more input and then calls expire(), after which the
// held bytes are taken as they stand (a lone Esc is the Esc key, Esc with
// the first byte of a control string is Alt with that key, and a control
// string cut off is dropped). When the next read then begins with what,
// after that Esc, makes one whole sequence (an arrow's "[D", a report's
// "_Gi=31;OK" and its ST), it was the rest of a sequence split by a slow
// link: it is dropped, not typed. A caller whose next read comes too long
// after the Esc for that says so with forgetLoneEscape().
class KeyDecoder {
 public:
  enum class Encoding : std::uint8_t { Utf8, Latin1 };
  static constexpr std::int64_t kEscapeTimeoutMicros = 25'000;

  explicit KeyDecoder(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

  // Appends input bytes; any held partial sequence waits for its end again.
  void feed(std::string_view bytes);
  // The next complete event, or nothing when every byte is used or the rest
  // may still be the start of a sequence. Never blocks.
  std::optional<InputEvent> next();
  // True when bytes are held that may begin a longer sequence, or a control
  // string is still open.
  bool holdsPartial() const { return pos_ < buffer_.size() || string_.open; }
  // True when the bytes held can only be the start of a key press (a
  // character's first bytes, an SS3 key): its key-down may come before the
  // key is known. False for a lone Esc, which may begin an answer too.
  bool holdsKeyStart() const;
  // True when the bytes held are one Esc and nothing after it.
  bool holdsLoneEscape() const {
    return !string_.open && pos_ + 1 == buffer_.size() && buffer_[pos_] == '\x1b';
  }
  // No more bytes came in time: next() takes the held bytes as they stand.
  void expire() { expired_ = true; }
  // The bytes fed next are no rest of an Esc taken alone before them.
  void forgetLoneEscape() { afterLoneEscape_ = false; }

  // Bytes used so far since the start, and where in them the event next()
  // returned last began: a key's place in the input, however reads split it.
  std::uint64_t consumed() const { return base_ + pos_; }
  std::uint64_t lastStart() const { return lastStart_; }

 private:
  // What one attempt at the front of the buffer gave.
  struct Step {
    std::size_t used = 0;  // 0: incomplete, wait for more
    std::optional<InputEvent> event;
    char opens = 0;        // the control string these bytes begin ('P', ']' ...)
    bool raw8bit = false;  // begun by a raw C1 byte, so a raw ST may end it
  };
  // A control string being read. Its body is dropped as it comes, however
  // long, keeping only its first bytes to tell the answer it may be.
  struct ControlString {
    bool open = false;
    char kind = 0;
    bool raw8bit = false;
    bool bodyBegun = false;
    std::uint64_t start = 0;
    std::string head;
  };
  Step decodeAt(std::size_t at) const;
  Step decodeEscape(std::size_t at) const;
  Step decodeCsi(std::size_t at, std::size_t start) const;
  // The Linux console's F1 to F5: ESC [ [ and a letter from A to E.
  Step linuxFunctionKey(std::size_t at, std::size_t start) const;
  // A CSI sequence whose final byte has not come (it ends at `end`).
  Step unfinishedCsi(std::size_t at, std::size_t start, std::size_t end) const;
  // Right after an Esc was taken alone: the bytes at the front, if with
  // that Esc they make one whole sequence, are dropped.
  void dropLateRest();
  // The length of the whole sequence at `at`; 0 when there is none.
  std::size_t wholeSequenceAt(std::size_t at) const;
  Step x10Mouse(std::size_t at, std::size_t used) const;
  Step decodeCharacter(std::size_t at) const;
  // An 8-bit introducer (raw, or UTF-8's two bytes); nothing for other bytes.
  std::optional<Step> decodeC1(std::size_t at, unsigned char c1, std::size_t used, bool raw) const;
  // Reads on in the open control string; true when it came to an end (with
  // `out` the answer it was, if any), false while its end is still to come.
  bool readString(std::optional<InputEvent>& out);
  std::optional<InputEvent> closeString();
  // Drops the used bytes from the buffer, keeping their count.
  void compact();

  Encoding encoding_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;  // bytes dropped from the buffer's front
  std::uint64_t lastStart_ = 0;
  bool expired_ = false;
  bool afterLoneEscape_ = false;  // the last event was an Esc taken alone at the end
  bool stringClosed_ = false;     // the last control string ended by its terminator
  ControlString string_;
};

}  // namespace kradox::terminal
