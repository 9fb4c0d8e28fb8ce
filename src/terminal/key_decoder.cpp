#include "terminal/key_decoder.h"

#include <vector>

#include "ansi/cp437.h"

namespace kradox::terminal {

using ansi::cp437FromCodepoint;

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;
// The 8-bit forms of the introducers and of the string terminator.
constexpr unsigned char kC1Dcs = 0x90;
constexpr unsigned char kC1Sos = 0x98;
constexpr unsigned char kC1Csi = 0x9B;
constexpr unsigned char kC1St = 0x9C;
constexpr unsigned char kC1Osc = 0x9D;
constexpr unsigned char kC1Pm = 0x9E;
constexpr unsigned char kC1Apc = 0x9F;
// UTF-8's lead byte of the C1 controls (U+0080 to U+009F, and more).
constexpr unsigned char kUtf8C1Lead = 0xC2;
// The first bytes of a string answer kept to recognise it.
constexpr std::size_t kStringHead = 16;
// A sequence this long without its final byte is junk, not a key.
constexpr std::size_t kMaxSequence = 64;
// Held this long without its final byte, a sequence is dropped as it comes.
constexpr std::size_t kMaxHeldSequence = 8192;

// Modifier bits of the keyboard protocol (the reported value minus one);
// bit 1 is Shift, which still types a character and so makes no chord.
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kSuper = 8;
constexpr int kHyper = 16;
constexpr int kMeta = 32;
constexpr int kChordMods = kAlt | kCtrl | kSuper | kHyper | kMeta;

// Functional key codes of the keyboard protocol (private-use code points).
constexpr int kCapsLock = 57358;
constexpr int kNumLock = 57360;
constexpr int kPauseKey = 57362;
constexpr int kKeypadEnter = 57414;
constexpr int kKeypadLeft = 57417;
constexpr int kKeypadRight = 57418;
constexpr int kKeypadUp = 57419;
constexpr int kKeypadDown = 57420;
constexpr int kKeypadHome = 57423;
constexpr int kKeypadEnd = 57424;
constexpr int kKeypadInsert = 57425;
constexpr int kKeypadDelete = 57426;
constexpr int kLeftShift = 57441;
constexpr int kIsoLevel5Shift = 57454;  // the last of the modifier keys

constexpr int kRelease = 3;

InputEvent press(Key k) {
  return {InputEvent::Kind::Press, KeyPress::of(k)};
}

InputEvent character(char32_t codepoint) {
  if (const auto byte = cp437FromCodepoint(codepoint)) {
    return {InputEvent::Kind::Press, KeyPress::character(*byte)};
  }
  return {InputEvent::Kind::Refused};
}

// The fields of a CSI sequence: numbers split by ';', sub-numbers by ':'.
// An empty number is -1.
using Fields = std::vector<std::vector<int>>;

Fields parseFields(std::string_view params) {
  Fields fields(1, std::vector<int>(1, -1));
  for (const char c : params) {
    if (c == ';') {
      fields.emplace_back(1, -1);
    } else if (c == ':') {
      fields.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = fields.back().back();
      v = v < 0 ? 0 : v;
      if (v < 10'000'000) {
        v = v * 10 + (c - '0');
      }
    }
  }
  return fields;
}

int field(const Fields& f, std::size_t i, std::size_t sub, int absent) {
  if (i >= f.size() || sub >= f[i].size() || f[i][sub] < 0) {
    return absent;
  }
  return f[i][sub];
}

// A key of the keyboard protocol (or of xterm's modifyOtherKeys): its code,
// modifier bits and the text it produced (none: nothing was reported).
std::optional<InputEvent> protocolKey(int code, int mods, const std::vector<int>& text) {
  if ((code >= kLeftShift && code <= kIsoLevel5Shift) || (code >= kCapsLock && code <= kNumLock)) {
    return press(Key::Modifier);
  }
  if (code == kPauseKey) {
    return press((mods & kCtrl) != 0 ? Key::CtrlBreak : Key::Other);
  }
  if ((mods & kCtrl) != 0 && (code == 'c' || code == 'C')) {
    return press(Key::CtrlC);
  }
  if ((mods & kCtrl) != 0 && (code == 'z' || code == 'Z')) {
    return InputEvent{InputEvent::Kind::Suspend};
  }
  switch (code) {
    case 13:
    case kKeypadEnter:
      return press(Key::Enter);
    case 8:
    case 127:
      return press(Key::Backspace);
    case 27:
      return press(Key::Escape);
    case kKeypadLeft:
      return press(Key::Left);
    case kKeypadRight:
      return press(Key::Right);
    case kKeypadUp:
      return press(Key::Up);
    case kKeypadDown:
      return press(Key::Down);
    case kKeypadHome:
      return press(Key::Home);
    case kKeypadEnd:
      return press(Key::End);
    case kKeypadInsert:
      return press(Key::Insert);
    case kKeypadDelete:
      return press(Key::Delete);
    default:
      break;
  }
  for (const int cp : text) {
    if (cp > 0) {
      return character(static_cast<char32_t>(cp));
    }
  }
  const bool printable = code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) &&
                         code < 0x110000 && !(code >= 0xE000 && code <= 0xF8FF) &&
                         !(code >= 0xD800 && code <= 0xDFFF);
  if (printable && (mods & kChordMods) == 0) {
    return character(static_cast<char32_t>(code));
  }
  return press(Key::Other);
}

}  // namespace

void KeyDecoder::compact() {
  base_ += pos_;
  buffer_.erase(0, pos_);
  pos_ = 0;
}

void KeyDecoder::feed(std::string_view bytes) {
  if (pos_ == buffer_.size()) {
    compact();
  }
  buffer_.append(bytes);
  expired_ = false;
}

std::optional<InputEvent> KeyDecoder::next() {
  std::optional<InputEvent> out;
  while (!out) {
    if (string_.open) {
      if (!readString(out)) {
        break;
      }
      continue;
    }
    if (pos_ >= buffer_.size()) {
      break;
    }
    const Step s = decodeAt(pos_);
    if (s.used == 0) {
      break;
    }
    if (s.opens != 0) {
      string_ = {true, s.opens, s.raw8bit, false, base_ + pos_, {}};
    } else if (s.event) {
      lastStart_ = base_ + pos_;
    }
    pos_ += s.used;
    out = s.event;
  }
  if (pos_ == buffer_.size()) {
    compact();
    if (!string_.open) {
      expired_ = false;
    }
  } else if (pos_ > 4096) {
    compact();
  }
  return out;
}

bool KeyDecoder::holdsKeyStart() const {
  if (string_.open || pos_ >= buffer_.size()) {
    return false;
  }
  const auto b = static_cast<unsigned char>(buffer_[pos_]);
  if (b == kEsc) {
    // Esc with O is a key (SS3, or Alt+O); Esc [ [ is the Linux console's
    // F1 to F5. Esc [ alone may begin a key or a report, decided at its end.
    if (pos_ + 1 >= buffer_.size()) {
      return false;
    }
    const char second = buffer_[pos_ + 1];
    return second == 'O' ||
           (second == '[' && pos_ + 2 < buffer_.size() && buffer_[pos_ + 2] == '[');
  }
  // A character's first bytes; UTF-8's C2 may begin an 8-bit control too.
  return encoding_ == Encoding::Utf8 && b > kUtf8C1Lead;
}

bool KeyDecoder::readString(std::optional<InputEvent>& out) {
  while (pos_ < buffer_.size()) {
    const auto c = static_cast<unsigned char>(buffer_[pos_]);
    const bool more = pos_ + 1 < buffer_.size();
    const auto after = more ? static_cast<unsigned char>(buffer_[pos_ + 1]) : 0;
    if (c == kBel) {
      ++pos_;
      out = closeString();
      return true;
    }
    if (c == kCan || c == kSub) {
      ++pos_;  // cancelled
      string_.open = false;
      return true;
    }
    if (c == kEsc || (c == kUtf8C1Lead && encoding_ == Encoding::Utf8)) {
      if (!more) {
        break;  // ST or not: the next byte tells
      }
      if ((c == kEsc && after == '\\') || (c == kUtf8C1Lead && after == kC1St)) {
        pos_ += 2;
        out = closeString();
        return true;
      }
      if (c == kEsc) {
        // Any other sequence breaks the string off and is read as itself.
        string_.open = false;
        return true;
      }
    }
    if (c == kC1St && (encoding_ == Encoding::Latin1 || string_.raw8bit)) {
      ++pos_;
      out = closeString();
      return true;
    }
    if (string_.head.size() < kStringHead) {
      string_.head += static_cast<char>(c);
    }
    string_.bodyBegun = true;
    ++pos_;
  }
  if (!expired_) {
    return false;
  }
  // Nothing more came in time. Esc and the introducer alone were Alt with a
  // key; a string cut off is dropped with whatever it held.
  pos_ = buffer_.size();
  string_.open = false;
  if (!string_.bodyBegun && !string_.raw8bit) {
    lastStart_ = string_.start;
    out = press(Key::Other);
  }
  return true;
}

std::optional<InputEvent> KeyDecoder::closeString() {
  string_.open = false;
  // DECRQSS's answer for the cursor style: DCS 1 $ r N SP q ST (0 $ r: not known).
  const std::string_view body = string_.head;
  if (string_.kind == 'P' && body.size() == 6 && body.substr(0, 3) == "1$r" && body[3] >= '0' &&
      body[3] <= '6' && body.substr(4) == " q") {
    return InputEvent{InputEvent::Kind::CursorStyle, {}, 0, body[3] - '0'};
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::decodeAt(std::size_t at) const {
  const auto b = static_cast<unsigned char>(buffer_[at]);
  if (b == kEsc) {
    return decodeEscape(at);
  }
  if (b >= 0x20 && b < 0x7F) {
    return {1, InputEvent{InputEvent::Kind::Press, KeyPress::character(b)}};
  }
  switch (b) {
    case '\r':
    case '\n':
      return {1, press(Key::Enter)};
    case 0x7F:
    case 0x08:
      return {1, press(Key::Backspace)};
    case 0x03:
      return {1, press(Key::CtrlC)};
    case 0x1A:
      return {1, InputEvent{InputEvent::Kind::Suspend}};
    default:
      break;
  }
  if (b < 0x80) {
    return {1, press(Key::Other)};
  }
  if (b < 0xA0) {  // a C1 control, never a UTF-8 lead byte
    if (const auto c1 = decodeC1(at, b, 1, true)) {
      return *c1;
    }
  }
  if (b == kUtf8C1Lead && encoding_ == Encoding::Utf8 && at + 1 < buffer_.size()) {
    if (const auto c1 = decodeC1(at, static_cast<unsigned char>(buffer_[at + 1]), 2, false)) {
      return *c1;
    }
  }
  return decodeCharacter(at);
}

std::optional<KeyDecoder::Step> KeyDecoder::decodeC1(std::size_t at, unsigned char c1,
                                                     std::size_t used, bool raw) const {
  switch (c1) {
    case kC1Csi:
      return decodeCsi(at, at + used);
    case kC1Dcs:
      return Step{used, std::nullopt, 'P', raw};
    case kC1Sos:
      return Step{used, std::nullopt, 'X', raw};
    case kC1Osc:
      return Step{used, std::nullopt, ']', raw};
    case kC1Pm:
      return Step{used, std::nullopt, '^', raw};
    case kC1Apc:
      return Step{used, std::nullopt, '_', raw};
    case kC1St:
      return Step{used, std::nullopt};  // the end of a string cut off earlier
    default:
      return std::nullopt;
  }
}

KeyDecoder::Step KeyDecoder::decodeCharacter(std::size_t at) const {
  const auto lead = static_cast<unsigned char>(buffer_[at]);
  if (encoding_ == Encoding::Latin1) {
    return {1, character(lead)};
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07u;
    least = 0x10000;
  } else {
    return {1, InputEvent{InputEvent::Kind::Refused}};
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (at + i >= buffer_.size()) {
      if (expired_) {
        return {buffer_.size() - at, InputEvent{InputEvent::Kind::Refused}};
      }
      return {};
    }
    const auto c = static_cast<unsigned char>(buffer_[at + i]);
    if ((c & 0xC0u) != 0x80u) {
      return {i, InputEvent{InputEvent::Kind::Refused}};
    }
    cp = (cp << 6) | (c & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {len, InputEvent{InputEvent::Kind::Refused}};
  }
  return {len, character(cp)};
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::size_t at) const {
  if (at + 1 >= buffer_.size()) {
    if (expired_) {
      return {1, press(Key::Escape)};
    }
    return {};
  }
  const auto second = static_cast<unsigned char>(buffer_[at + 1]);
  if (second == '[') {
    return decodeCsi(at, at + 2);
  }
  if (second == 'O') {
    // SS3: cursor keys in application mode, the keypad, F1 to F4.
    std::size_t j = at + 2;
    while (j < buffer_.size() && ((buffer_[j] >= '0' && buffer_[j] <= '9') || buffer_[j] == ';')) {
      ++j;
    }
    if (j >= buffer_.size()) {
      if (expired_) {
        return {buffer_.size() - at, press(Key::Other)};
      }
      return {};
    }
    const auto final = static_cast<unsigned char>(buffer_[j]);
    if (final < 0x40 || final > 0x7E) {
      return {j - at, press(Key::Other)};  // Alt+O, then whatever follows
    }
    switch (final) {
      case 'A':
        return {j + 1 - at, press(Key::Up)};
      case 'B':
        return {j + 1 - at, press(Key::Down)};
      case 'C':
        return {j + 1 - at, press(Key::Right)};
      case 'D':
        return {j + 1 - at, press(Key::Left)};
      case 'H':
        return {j + 1 - at, press(Key::Home)};
      case 'F':
        return {j + 1 - at, press(Key::End)};
      case 'M':
        return {j + 1 - at, press(Key::Enter)};
      default:
        return {j + 1 - at, press(Key::Other)};
    }
  }
  switch (second) {
    case 'P':  // DCS
    case ']':  // OSC
    case '_':  // APC
    case '^':  // PM
    case 'X':  // SOS
      return {2, std::nullopt, static_cast<char>(second), false};
    default:
      break;
  }
  if (second == kEsc || second >= 0x80) {
    return {1, press(Key::Escape)};
  }
  // Alt with a key: the terminal sent Esc before the key's own byte.
  return {2, press(Key::Other)};
}

KeyDecoder::Step KeyDecoder::x10Mouse(std::size_t at, std::size_t used) const {
  // CSI M and three bytes: the button and the place, each plus 32 (in UTF-8
  // mode 1005 a byte past 127 comes as a character of two bytes).
  std::size_t j = at + used;
  for (int i = 0; i < 3; ++i) {
    if (j >= buffer_.size()) {
      return expired_ ? Step{buffer_.size() - at, std::nullopt} : Step{};
    }
    const auto c = static_cast<unsigned char>(buffer_[j]);
    ++j;
    if (encoding_ == Encoding::Utf8 && c >= 0xC2 && c <= 0xDF) {
      if (j >= buffer_.size()) {
        return expired_ ? Step{buffer_.size() - at, std::nullopt} : Step{};
      }
      if ((static_cast<unsigned char>(buffer_[j]) & 0xC0U) == 0x80U) {
        ++j;
      }
    }
  }
  return {j - at, std::nullopt};
}

KeyDecoder::Step KeyDecoder::decodeCsi(std::size_t at, std::size_t start) const {
  const bool sevenBit = buffer_[at] == static_cast<char>(kEsc);
  if (sevenBit && start < buffer_.size() && buffer_[start] == '[') {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (start + 1 >= buffer_.size()) {
      return expired_ ? Step{buffer_.size() - at, press(Key::Other)} : Step{};
    }
    return {start + 2 - at, press(Key::Other)};
  }
  std::size_t j = start;
  while (j < buffer_.size() && buffer_[j] >= 0x30 && buffer_[j] <= 0x3F) {
    ++j;
  }
  const std::size_t paramsEnd = j;
  while (j < buffer_.size() && buffer_[j] >= 0x20 && buffer_[j] <= 0x2F) {
    ++j;
  }
  if (j >= buffer_.size()) {
    // An overlong sequence is still waited for to its end, so that how the
    // reads split it cannot turn its tail into typed characters.
    if (j - at > kMaxHeldSequence) {
      return {j - at, std::nullopt};
    }
    if (expired_) {
      // Esc [ alone was Alt+[; a sequence cut off, key or report, types nothing.
      const bool altKey = sevenBit && j == start;
      return {buffer_.size() - at, altKey ? std::optional(press(Key::Other)) : std::nullopt};
    }
    return {};
  }
  const auto final = static_cast<unsigned char>(buffer_[j]);
  if (final < 0x40 || final > 0x7E) {
    return {j - at, std::nullopt};  // broken off: drop what came so far
  }
  if (j - at > kMaxSequence) {
    return {j + 1 - at, std::nullopt};  // junk, its final byte with it
  }
  const std::size_t used = j + 1 - at;
  std::string_view params(buffer_.data() + start, paramsEnd - start);
  const std::string_view intermediates(buffer_.data() + paramsEnd, j - paramsEnd);

  if (!params.empty() && params.front() >= 0x3C) {
    // Answers to queries (private marker < = > ?); never keys.
    const char marker = params.front();
    params.remove_prefix(1);
    const Fields f = parseFields(params);
    if (marker == '?' && intermediates.empty() && final == 'u') {
      return {used, InputEvent{InputEvent::Kind::KittyFlags, {}, 0, field(f, 0, 0, 0)}};
    }
    if (marker == '?' && intermediates.empty() && final == 'c') {
      return {used, InputEvent{InputEvent::Kind::DeviceAttributes}};
    }
    if (marker == '?' && intermediates == "$" && final == 'y') {
      return {used,
              InputEvent{InputEvent::Kind::ModeReport, {}, field(f, 0, 0, 0), field(f, 1, 0, 0)}};
    }
    return {used, std::nullopt};
  }
  if (!intermediates.empty()) {
    return {used, std::nullopt};
  }
  if (final == 'M' && params.empty()) {
    return x10Mouse(at, used);
  }

  const Fields f = parseFields(params);
  switch (final) {
    case 'M':  // urxvt's mouse report: CSI button ; column ; row M
      if (f.size() == 3) {
        return {used, std::nullopt};
      }
      break;
    case 'R':  // the cursor's position: CSI row ; column R
      if (f.size() == 2) {
        return {used, std::nullopt};
      }
      break;
    case 't':  // window reports
    case 'n':  // status reports
    case 'c':  // device attributes of other forms
    case 'x':  // terminal parameters
      return {used, std::nullopt};
    default:
      break;
  }
  const int mods = field(f, 1, 0, 1) - 1;
  if (field(f, 1, 1, 1) == kRelease) {
    return {used, std::nullopt};
  }
  switch (final) {
    case 'u': {
      std::vector<int> text;
      if (f.size() > 2) {
        text = f[2];
      }
      return {used, protocolKey(field(f, 0, 0, 0), mods < 0 ? 0 : mods, text)};
    }
    case '~':
      switch (field(f, 0, 0, 0)) {
        case 1:
        case 7:
          return {used, press(Key::Home)};
        case 2:
          return {used, press(Key::Insert)};
        case 3:
          return {used, press(Key::Delete)};
        case 4:
        case 8:
          return {used, press(Key::End)};
        case 27:  // xterm's modifyOtherKeys: 27 ; modifiers ; code ~
          return {used, protocolKey(field(f, 2, 0, 0), mods < 0 ? 0 : mods, {})};
        case 200:
        case 201:
          return {used, std::nullopt};  // paste marks
        default:
          return {used, press(Key::Other)};
      }
    case 'A':
      return {used, press(Key::Up)};
    case 'B':
      return {used, press(Key::Down)};
    case 'C':
      return {used, press(Key::Right)};
    case 'D':
      return {used, press(Key::Left)};
    case 'H':
      return {used, press(Key::Home)};
    case 'F':
      return {used, press(Key::End)};
    case 'I':
    case 'O':
      if (params.empty()) {
        return {used, std::nullopt};  // focus in and out
      }
      return {used, press(Key::Other)};
    default:
      return {used, press(Key::Other)};
  }
}

}  // namespace kradox::terminal
