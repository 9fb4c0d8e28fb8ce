// The screens the browser tests expect, from the same game played in virtual
// time: the browser must show them to the letter. Prints one JSON object,
// each road's name with its 25 rows (trailing blanks dropped), and with
// "said_" before it the lines the game had said by then (the page's log: no
// empty lines); "batches_coward" is what the coward road says flush by flush
// (the lines said between one wait and the next: one entry of the page's log
// each).
#include <cstdio>
#include <string>
#include <vector>

#include "ansi/cp437.h"
#include "console/console.h"
#include "console/virtual_platform.h"
#include "scenes/scenes.h"
#include "script/runner.h"

namespace {

using kradox::console::Key;
using kradox::console::KeyPress;
using kradox::console::Screen;
using kradox::console::VirtualPlatform;

// Every draw comes out as `value` of its K.
class FixedDraws final : public kradox::console::RandomSource {
 public:
  FixedDraws(int value, int k)
      : fraction_((static_cast<float>(value) - 0.5f) / static_cast<float>(k)) {}
  void reseed(float) override {}
  float nextFraction() override { return fraction_; }

 private:
  float fraction_;
};

using Rows = std::vector<std::string>;

Rows rowsOf(const Screen& screen) {
  Rows rows;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string line = screen.rowText(r);
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

// What a road showed: the screen at its first block that `wanted` picks
// (the last screen when none does).
struct Road {
  std::vector<KeyPress> keys;
  int draw = 1;
  int drawOf = 1;
  bool (*wanted)(const VirtualPlatform::Block&, int index) = nullptr;
};

struct Played {
  Rows rows;
  Rows said;
  std::vector<Rows> batches;
};

Rows saidBy(const VirtualPlatform& platform) {
  Rows said;
  for (const std::string& line : platform.transcript().lines()) {
    if (!line.empty()) {
      said.push_back(line);
    }
  }
  return said;
}

Played play(const Road& road) {
  VirtualPlatform platform = VirtualPlatform::keepingTranscript();
  FixedDraws draws(road.draw, road.drawOf);
  kradox::console::Console console(platform, draws);
  kradox::script::Runner runner(console, kradox::scenes::sceneTable());
  platform.answerKeys(road.keys);
  Played picked;
  int index = 0;
  std::vector<Rows> batches;
  std::size_t saidBefore = 0;
  // The lines said since the last wait: one flush.
  const auto takeBatch = [&](const Rows& said) {
    if (said.size() > saidBefore) {
      batches.emplace_back(said.begin() + static_cast<std::ptrdiff_t>(saidBefore), said.end());
      saidBefore = said.size();
    }
  };
  platform.onBlock([&](const VirtualPlatform::Block& b) {
    const Rows said = saidBy(platform);
    takeBatch(said);
    if (picked.rows.empty() && road.wanted != nullptr && road.wanted(b, index)) {
      picked = {rowsOf(b.screen), said, {}};
    }
    ++index;
  });
  runner.run();
  takeBatch(saidBy(platform));
  if (picked.rows.empty()) {
    picked = {rowsOf(platform.shown()), saidBy(platform), {}};
  }
  picked.batches = std::move(batches);
  return picked;
}

// The code page 437 bytes of a line as UTF-8 (the page shows glyphs).
std::string utf8(const std::string& cp437) {
  std::string out;
  for (const char c : cp437) {
    out += kradox::ansi::cp437Glyph(static_cast<std::uint8_t>(c));
  }
  return out;
}

bool shows(const Screen& s, const std::string& text) {
  for (int r = 1; r <= Screen::kRows; ++r) {
    if (s.rowText(r).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main() {
  using kradox::console::keysFor;
  std::vector<std::pair<std::string, Road>> roads;
  // The title and the name prompt: the first block that waits for a reply.
  roads.push_back({"name_prompt", {{}, 1, 1, [](const auto& b, int) { return !b.deadline; }}});
  // A bout lost by the splits at close range, to the stay-or-go prompt with
  // each of its seven taunts.
  for (int taunt = 1; taunt <= 7; ++taunt) {
    roads.push_back({"stay_or_go_" + std::to_string(taunt),
                     {keysFor("Hero\na\nd\n"), taunt, 7, [](const auto& b, int) {
                        return !b.deadline && shows(b.screen, "(a) Stay and fight");
                      }}});
  }
  // The master's name: the coward ending's last screen.
  roads.push_back({"coward", {keysFor("Grand Master Kradox\n "), 1, 1, nullptr}});
  // A name typed as "Hxo", then Left, Backspace, Insert and "er": the
  // get-ready flood of "Hero".
  std::vector<KeyPress> edited = keysFor("Hxo");
  edited.push_back(KeyPress::of(Key::Left));
  edited.push_back(KeyPress::of(Key::Backspace));
  edited.push_back(KeyPress::of(Key::Insert));
  for (const KeyPress k : keysFor("er\n")) {
    edited.push_back(k);
  }
  roads.push_back({"edited_name_flood", {edited, 1, 1, [](const auto& b, int) {
                                           return b.deadline && shows(b.screen, "Get ready");
                                         }}});
  // Ctrl+C at the name prompt, then a key: the break's last screen.
  roads.push_back({"break", {{KeyPress::of(Key::CtrlC), KeyPress::character(' ')}, 1, 1, nullptr}});

  const auto list = [](const Rows& rows, bool glyphs) {
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      out += (r == 0 ? "" : ", ") + quoted(glyphs ? utf8(rows[r]) : rows[r]);
    }
    return out + "]";
  };
  std::string out = "{\n";
  for (std::size_t i = 0; i < roads.size(); ++i) {
    const Played played = play(roads[i].second);
    out += "  " + quoted(roads[i].first) + ": " + list(played.rows, false) + ",\n";
    out += "  " + quoted("said_" + roads[i].first) + ": " + list(played.said, true);
    if (roads[i].first == "coward") {
      out += ",\n  " + quoted("batches_coward") + ": [";
      for (std::size_t b = 0; b < played.batches.size(); ++b) {
        out += (b == 0 ? "" : ", ") + list(played.batches[b], true);
      }
      out += "]";
    }
    out += i + 1 < roads.size() ? ",\n" : "\n";
  }
  out += "}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
