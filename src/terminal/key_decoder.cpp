#include "terminal/key_decoder.h"

#include <algorithm>
#include <iterator>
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

// A CSI sequence read to its final byte.
struct Csi {
  std::string_view params;
  std::string_view intermediates;
  unsigned char final = 0;
};

// The answers the game asks for, each a private marker, intermediates and
// a final byte, and the event it makes of its fields.
struct AnswerForm {
  char marker;
  std::string_view intermediates;
  char final;
  InputEvent (*event)(const Fields&);
};
constexpr AnswerForm kAnswerForms[] = {
    {'?', "", 'u',
     [](const Fields& f) {
       return InputEvent{InputEvent::Kind::KittyFlags, {}, 0, field(f, 0, 0, 0)};
     }},
    {'?', "", 'c', [](const Fields&) { return InputEvent{InputEvent::Kind::DeviceAttributes}; }},
    {'?', "$", 'y',
     [](const Fields& f) {
       return InputEvent{InputEvent::Kind::ModeReport, {}, field(f, 0, 0, 0), field(f, 1, 0, 0)};
     }},
};

// Reports a terminal sends unasked, by final byte and number of fields (0:
// any number): dropped.
struct ReportForm {
  char final;
  std::size_t fields;
};
constexpr ReportForm kReportForms[] = {
    {'M', 3},  // urxvt's mouse report: CSI button ; column ; row M
    {'R', 2},  // the cursor's position: CSI row ; column R
    {'t', 0},  // window reports
    {'n', 0},  // status reports
    {'c', 0},  // device attributes of other forms
    {'x', 0},  // terminal parameters
};

// Keys by their final byte: CSI and SS3 cursor keys, and SS3's keypad Enter.
struct FinalKey {
  char final;
  Key key;
  bool ss3Only = false;
};
constexpr FinalKey kFinalKeys[] = {
    {'A', Key::Up},   {'B', Key::Down}, {'C', Key::Right},       {'D', Key::Left},
    {'H', Key::Home}, {'F', Key::End},  {'M', Key::Enter, true},
};

// The `~` forms by their number (xterm's, tmux's, the Linux console's, rxvt's).
struct TildeKey {
  int number;
  Key key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, Key::Home},   {7, Key::Home}, {2, Key::Insert},
    {3, Key::Delete}, {4, Key::End},  {8, Key::End},
};
constexpr int kModifyOtherKeys = 27;  // xterm's modifyOtherKeys: 27 ; modifiers ; code ~
constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;

std::optional<Key> finalKey(unsigned char final, bool ss3) {
  for (const FinalKey& k : kFinalKeys) {
    if (k.final == static_cast<char>(final) && (ss3 || !k.ss3Only)) {
      return k.key;
    }
  }
  return std::nullopt;
}

// An answer to a query (private marker < = > ?): never a key, and an event
// only when it is one the game asked for.
std::optional<InputEvent> csiAnswer(const Csi& csi) {
  const char marker = csi.params.front();
  const Fields f = parseFields(csi.params.substr(1));
  for (const AnswerForm& a : kAnswerForms) {
    if (a.marker == marker && a.intermediates == csi.intermediates &&
        a.final == static_cast<char>(csi.final)) {
      return a.event(f);
    }
  }
  return std::nullopt;
}

bool isReport(const Csi& csi, const Fields& f) {
  return std::any_of(std::begin(kReportForms), std::end(kReportForms), [&](const ReportForm& r) {
    return r.final == static_cast<char>(csi.final) && (r.fields == 0 || r.fields == f.size());
  });
}

// A `~` key: an editing key, modifyOtherKeys' key, a paste mark (no key),
// or a function key.
std::optional<InputEvent> tildeKey(const Fields& f, int mods) {
  const int number = field(f, 0, 0, 0);
  for (const TildeKey& k : kTildeKeys) {
    if (k.number == number) {
      return press(k.key);
    }
  }
  if (number == kModifyOtherKeys) {
    return protocolKey(field(f, 2, 0, 0), mods, {});
  }
  if (number == kPasteStart || number == kPasteEnd) {
    return std::nullopt;
  }
  return press(Key::Other);
}

// A key (or a report that is no key) from a sequence with no private
// marker and no intermediates.
std::optional<InputEvent> csiKey(const Csi& csi) {
  const Fields f = parseFields(csi.params);
  if (isReport(csi, f)) {
    return std::nullopt;
  }
  if (field(f, 1, 1, 1) == kRelease) {
    return std::nullopt;
  }
  const int mods = std::max(0, field(f, 1, 0, 1) - 1);
  if (csi.final == 'u') {
    return protocolKey(field(f, 0, 0, 0), mods, f.size() > 2 ? f[2] : std::vector<int>{});
  }
  if (csi.final == '~') {
    return tildeKey(f, mods);
  }
  if ((csi.final == 'I' || csi.final == 'O') && csi.params.empty()) {
    return std::nullopt;  // focus in and out
  }
  return press(finalKey(csi.final, false).value_or(Key::Other));
}

}  // namespace

void KeyDecoder::compact() {
  base_ += pos_;
  buffer_.erase(0, pos_);
  pos_ = 0;
}

void KeyDecoder::feed(std::string_view bytes) {
  const bool rest = afterLoneEscape_ && pos_ == buffer_.size() && !string_.open;
  afterLoneEscape_ = false;
  if (pos_ == buffer_.size()) {
    compact();
  }
  buffer_.append(bytes);
  expired_ = false;
  if (rest) {
    dropLateRest();
  }
}

void KeyDecoder::dropLateRest() {
  buffer_.insert(pos_, 1, static_cast<char>(kEsc));
  const std::size_t whole = wholeSequenceAt(pos_);
  buffer_.erase(pos_, 1);
  pos_ += whole > 0 ? whole - 1 : 0;
}

std::size_t KeyDecoder::wholeSequenceAt(std::size_t at) const {
  const Step s = decodeAt(at);
  if (s.opens != 0) {
    // A control string: whole when its terminator is among the bytes.
    KeyDecoder probe(*this);
    probe.string_ = {true, s.opens, s.raw8bit, false, 0, {}};
    probe.pos_ = at + s.used;
    probe.stringClosed_ = false;
    std::optional<InputEvent> ignored;
    return probe.readString(ignored) && probe.stringClosed_ ? probe.pos_ - at : 0;
  }
  // A sequence, not Esc with one key: three bytes at least, ended by a
  // final byte.
  if (s.used < 3) {
    return 0;
  }
  const auto last = static_cast<unsigned char>(buffer_[at + s.used - 1]);
  return last >= 0x40 && last <= 0x7E ? s.used : 0;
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
    // An Esc taken alone, with nothing after it: the next read may be its rest.
    afterLoneEscape_ = s.used == 1 && pos_ == buffer_.size() && s.event &&
                       s.event->key.key == Key::Escape &&
                       buffer_[pos_ - 1] == static_cast<char>(kEsc);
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
  stringClosed_ = true;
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
    return {j + 1 - at, press(finalKey(final, true).value_or(Key::Other))};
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

KeyDecoder::Step KeyDecoder::linuxFunctionKey(std::size_t at, std::size_t start) const {
  if (start + 1 >= buffer_.size()) {
    return expired_ ? Step{buffer_.size() - at, press(Key::Other)} : Step{};
  }
  return {start + 2 - at, press(Key::Other)};
}

KeyDecoder::Step KeyDecoder::decodeCsi(std::size_t at, std::size_t start) const {
  const bool sevenBit = buffer_[at] == static_cast<char>(kEsc);
  if (sevenBit && start < buffer_.size() && buffer_[start] == '[') {
    return linuxFunctionKey(at, start);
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
    return unfinishedCsi(at, start, j);
  }
  const auto final = static_cast<unsigned char>(buffer_[j]);
  if (final < 0x40 || final > 0x7E) {
    return {j - at, std::nullopt};  // broken off: drop what came so far
  }
  const std::size_t used = j + 1 - at;
  if (j - at > kMaxSequence) {
    return {used, std::nullopt};  // junk, its final byte with it
  }
  const Csi csi{std::string_view(buffer_.data() + start, paramsEnd - start),
                std::string_view(buffer_.data() + paramsEnd, j - paramsEnd), final};
  if (!csi.params.empty() && csi.params.front() >= 0x3C) {
    return {used, csiAnswer(csi)};
  }
  if (!csi.intermediates.empty()) {
    return {used, std::nullopt};
  }
  if (final == 'M' && csi.params.empty()) {
    return x10Mouse(at, used);
  }
  return {used, csiKey(csi)};
}

KeyDecoder::Step KeyDecoder::unfinishedCsi(std::size_t at, std::size_t start,
                                           std::size_t end) const {
  // An overlong sequence is still waited for to its end, so that how the
  // reads split it cannot turn its tail into typed characters.
  if (end - at > kMaxHeldSequence) {
    return {end - at, std::nullopt};
  }
  if (!expired_) {
    return {};
  }
  // Esc [ alone was Alt+[; a sequence cut off, key or report, types nothing.
  const bool altKey = buffer_[at] == static_cast<char>(kEsc) && end == start;
  return {buffer_.size() - at, altKey ? std::optional(press(Key::Other)) : std::nullopt};
}

}  // namespace kradox::terminal
