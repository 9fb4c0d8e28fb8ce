// Read reply under any keys: the reply stays within 255 bytes, is what the
// editing keys made of the line, and the cursor never leaves the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/generator.h"
#include "console/reply_cleaning.h"
#include "console/virtual_platform.h"
#include "fuzz_keys.h"

namespace {

using kradox::console::Console;
using kradox::console::Key;
using kradox::console::KeyPress;

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "reply fuzzer: %s\n", what);
    std::abort();
  }
}

// The line as the editing keys leave it, kept apart from the console's own
// editor so that the two can be compared reply by reply.
struct TypedLine {
  std::string text;
  std::size_t pos = 0;
  bool insert = false;
  int refused = 0;  // keys answered with the bell

  enum class After : std::uint8_t { Typing, Enter, Break };

  After apply(KeyPress k) {
    switch (k.key) {
      case Key::Char:
        if (pos == text.size() || insert) {
          if (text.size() >= Console::kMaxReply) {
            ++refused;
            break;
          }
          text.insert(pos, 1, static_cast<char>(k.byte));
        } else {
          text[pos] = static_cast<char>(k.byte);
        }
        ++pos;
        break;
      case Key::Enter:
        return After::Enter;
      case Key::Backspace:
        if (pos > 0)
          text.erase(--pos, 1);
        break;
      case Key::Delete:
        if (pos < text.size())
          text.erase(pos, 1);
        break;
      case Key::Left:
        if (pos > 0)
          --pos;
        break;
      case Key::Right:
        if (pos < text.size())
          ++pos;
        break;
      case Key::Home:
        pos = 0;
        break;
      case Key::End:
        pos = text.size();
        break;
      case Key::Escape:
        text.clear();
        pos = 0;
        break;
      case Key::Insert:
        insert = !insert;
        break;
      case Key::CtrlC:
      case Key::CtrlBreak:
        return After::Break;
      case Key::Up:
      case Key::Down:
      case Key::Other:
        ++refused;
        break;
      case Key::Modifier:
        break;
    }
    return After::Typing;
  }
};

// What cleaning promises whatever the line: a reply taken from the line,
// never longer, and a bare reply trimmed and free of commas.
void checkCleaning(const std::string& line) {
  const std::optional<std::string> reply = kradox::console::cleanReply(line);
  if (!reply) {
    return;
  }
  require(reply->size() <= line.size(), "a cleaned reply is longer than its line");
  require(line.find(*reply) != std::string::npos, "a cleaned reply is not part of its line");
  const std::size_t first = line.find_first_not_of(' ');
  if (first != std::string::npos && line[first] != '"') {
    require(reply->find(',') == std::string::npos, "a bare reply holds a comma");
    require(!reply->empty() && reply->front() != ' ' && reply->back() != ' ',
            "a bare reply keeps its blanks");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kradox;
  fuzz::KeyReader reader(data, size);
  std::vector<KeyPress> keys;
  while (!reader.done()) {
    keys.push_back(reader.key());
  }

  console::VirtualPlatform platform;
  console::Generator generator;
  Console console(platform, generator);
  platform.answerKeys(keys);

  std::size_t next = 0;  // the first key the typed-line model has not seen
  int refused = 0;
  for (;;) {
    // The model's reply: lines until one that cleaning accepts, or a break.
    std::optional<std::string> expected;
    bool expectBreak = false;
    bool expectClosed = false;
    while (!expected && !expectBreak && !expectClosed) {
      TypedLine line;
      TypedLine::After after = TypedLine::After::Typing;
      while (after == TypedLine::After::Typing && next < keys.size()) {
        after = line.apply(keys[next++]);
      }
      refused += line.refused;
      if (after == TypedLine::After::Break) {
        expectBreak = true;
      } else if (after == TypedLine::After::Typing) {
        expectClosed = true;
      } else {
        checkCleaning(line.text);
        expected = console::cleanReply(line.text);
      }
    }

    try {
      const std::string reply = console.readReply();
      require(reply.size() <= Console::kMaxReply, "a reply is longer than 255 bytes");
      require(expected.has_value() && reply == *expected,
              "the reply differs from the line the keys typed");
      require(platform.bells() == refused, "a refused key went without the bell");
    } catch (const console::ProgramBreak&) {
      require(expectBreak, "the program broke off without a break key");
      return 0;
    } catch (const console::InputClosed&) {
      require(expectClosed, "the keys ran out before the model's did");
      return 0;
    }
    const auto& screen = console.screen();
    require(screen.row >= 1 && screen.row <= 25 && screen.col >= 1 && screen.col <= 81,
            "the cursor left the screen");
    require(screen.cursorShape == console::CursorShape::Hidden,
            "the cursor still shows after a reply");
    require(screen.col == 1, "a reply did not end with a line end");
  }
}
