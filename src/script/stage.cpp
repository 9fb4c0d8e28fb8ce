/*
 * Carries out the script's steps on the console and records them in its transcript. Plain text
 * goes to both alike, while described art is printed and the transcript gets the description and
 * the spoken words instead. Frames, portraits and prompts are built from the smaller steps, and
 * floodOn continues from the loopCounter that earlier steps left in the game state.
 */
#include "script/stage.h"

#include <cmath>

namespace kradox::script {

namespace {

// Drops one leading newline, which the raw strings open with, then splits on the rest. Empty text
// still yields one empty row, and a trailing newline yields an empty last row.
template <typename Fn>
void forEachRow(std::string_view rows, Fn&& fn) {
  if (!rows.empty() && rows.front() == '\n') {
    rows.remove_prefix(1);
  }
  for (;;) {
    const std::size_t end = rows.find('\n');
    fn(rows.substr(0, end));
    if (end == std::string_view::npos) {
      return;
    }
    rows.remove_prefix(end + 1);
  }
}

constexpr std::string_view kSaysHeading = "    Grand Master Kradox says...";
constexpr std::string_view kRepliesHeading = "The Grand Master Replies";
constexpr int kScrollOffRows = 50;
// The speech beside a portrait starts right of its panel: past column 33, or
// past column 26 on the answer screen of the plea, drawn further left.
constexpr std::size_t kSpeechColumn = 34;
constexpr std::size_t kAnswerSpeechColumn = 27;

void printRows(console::Console& console, std::string_view rows) {
  forEachRow(rows, [&](std::string_view row) { console.printLine(row); });
}

// The words right of the panel, all rows in order, as one sentence.
std::string speechBeside(std::string_view panel, std::size_t column) {
  std::string speech;
  forEachRow(panel, [&](std::string_view row) {
    // Rows that end at the panel carry no speech; skipping them also keeps substr within range.
    if (row.size() <= column) {
      return;
    }
    std::string_view words = transcript::trimmed(row.substr(column));
    // Only a dash that opens the speech is dropped; later rows keep theirs.
    if (speech.empty() && !words.empty() && words.front() == '-') {
      words = transcript::trimmed(words.substr(1));
    }
    if (!words.empty()) {
      if (!speech.empty()) {
        speech += ' ';
      }
      speech += words;
    }
  });
  return speech;
}

}  // namespace

void Stage::frame(const Frame& f) {
  // With no description and no spoken words, the art itself counts as text and enters the
  // transcript row by row.
  if (f.picture.empty() && f.said.empty()) {
    clear();
    lead(f.lead);
    lines(f.art);
    pause(f.pause);
  } else {
    pictureFrame(f, f.picture);
  }
}

void Stage::animation(std::string_view description, std::span<const Frame> frames) {
  for (const Frame& f : frames) {
    // Comparing addresses finds the first frame, so the description is given once and later frames
    // pass an empty one.
    pictureFrame(f, &f == frames.data() ? description : std::string_view{});
  }
}

void Stage::pictureFrame(const Frame& f, std::string_view description) {
  clear();
  lead(f.lead);
  picture(description, f.art);
  forEachRow(f.said, [this](std::string_view row) { console_.transcript().say(row); });
  pause(f.pause);
}

void Stage::picture(std::string_view description, std::string_view rows) {
  printRows(console_, rows);
  console_.transcript().picture(description);
}

void Stage::describe(std::string_view description) {
  console_.transcript().picture(description);
}

void Stage::sayRepeated(std::string_view text, long times) {
  console_.transcript().flood(text, times);
}

void Stage::line(std::string_view text) {
  console_.printLine(text);
  console_.transcript().say(text);
}

void Stage::inlineText(std::string_view text) {
  console_.printInline(text);
  console_.transcript().sayInline(text);
}

void Stage::number(std::int16_t value) {
  console_.printNumberInline(value);
  console_.transcript().sayInline(console::numberText(value));
}

// Prints directly instead of through line, which keeps the blank rows out of the transcript.
void Stage::lead(int count) {
  repeat(count, [this] { console_.printLine(""); });
}

void Stage::lines(std::string_view rows) {
  forEachRow(rows, [this](std::string_view row) { line(row); });
}

namespace {
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const auto piece : pieces) {
    text += piece;
  }
  return text;
}
}  // namespace

// Pieces are printed one by one, so each is placed on the row by itself; the transcript gets them
// joined, with the count.
void Stage::flood(std::initializer_list<std::string_view> pieces, int count) {
  repeat(count, [&] {
    for (const auto piece : pieces) {
      console_.printInline(piece);
    }
  });
  console_.transcript().flood(joined(pieces), count);
}

// The counter is not reset here, so the number of copies depends on where it stands: from 11 with
// a limit of 20 it prints 10 copies and leaves 21. The test follows the printing, so one copy
// appears even when the counter is already past the limit.
void Stage::floodOn(std::initializer_list<std::string_view> pieces, int limit) {
  long copies = 0;
  do {
    for (const auto piece : pieces) {
      console_.printInline(piece);
    }
    ++copies;
    game.loopCounter += 1;
  } while (game.loopCounter <= static_cast<float>(limit));
  console_.transcript().flood(joined(pieces), copies);
}

void Stage::scrollOff() {
  lead(kScrollOffRows);
  // The last frame is gone from the screen: what follows is a new screen.
  console_.transcript().newScreen();
}

// Returns without pausing after the panel, so the calling scene must add its own pause or key
// wait.
void Stage::portrait(Heading heading, std::string_view panel, std::string_view description) {
  clear();
  lead(kPortraitLead);
  if (heading == Heading::Says) {
    line(kSaysHeading);
    pause(2);
  } else if (heading == Heading::Replies) {
    line(kRepliesHeading);
  }
  line("");
  line("");
  picture(description, panel);
  const std::size_t column = heading == Heading::Replies ? kAnswerSpeechColumn : kSpeechColumn;
  console_.transcript().say(speechBeside(panel, column));
}

const std::string& Stage::prompt(std::string_view menu, std::string& field) {
  // Without this test an empty menu would still print one blank row.
  if (!menu.empty()) {
    lines(menu);
  }
  field = console_.readReply();
  // The reference is to the caller's field, so the next prompt into that field changes what it
  // reads.
  return field;
}

std::int16_t Stage::draw(int k) {
  console_.reseed(console_.timeOfDay());
  const double r = console_.randomFraction();
  // Maps a fraction from 0 up to, but not including, 1 onto 1 to k: with k = 7, 0.5 gives
  // floor(3.5) + 1 = 4. Callers indexing an array subtract 1.
  return static_cast<std::int16_t>(std::lround(std::floor(r * k) + 1));
}

void Stage::pause(Pause p) {
  if (p) {
    console_.pause(*p);
  }
}

// The match is exact and the first one wins, so "A" does not select a branch for "a" and falls
// through to otherwise.
SceneId choose(std::string_view reply, std::initializer_list<Branch> branches, SceneId otherwise) {
  for (const Branch& b : branches) {
    if (reply == b.reply) {
      return b.next;
    }
  }
  return otherwise;
}

}  // namespace kradox::script
