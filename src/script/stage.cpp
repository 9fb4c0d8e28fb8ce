#include "script/stage.h"

#include <cmath>

namespace kradox::script {

namespace {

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

}  // namespace

void Stage::frame(const Frame& f) {
  clear();
  lead(f.lead);
  lines(f.art);
  pause(f.pause);
}

void Stage::lead(int count) {
  repeat(count, [this] { console_.printLine(""); });
}

void Stage::lines(std::string_view rows) {
  forEachRow(rows, [this](std::string_view row) { console_.printLine(row); });
}

void Stage::flood(std::initializer_list<std::string_view> pieces, int count) {
  repeat(count, [&] {
    for (const auto piece : pieces) {
      console_.printInline(piece);
    }
  });
}

void Stage::floodOn(std::initializer_list<std::string_view> pieces, int limit) {
  do {
    for (const auto piece : pieces) {
      console_.printInline(piece);
    }
    game.loopCounter += 1;
  } while (game.loopCounter <= static_cast<float>(limit));
}

void Stage::scrollOff() {
  lead(kScrollOffRows);
}

void Stage::portrait(Heading heading, std::string_view panel) {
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
  lines(panel);
}

const std::string& Stage::prompt(std::string_view menu, std::string& field) {
  if (!menu.empty()) {
    lines(menu);
  }
  field = console_.readReply();
  return field;
}

std::int16_t Stage::draw(int k) {
  console_.reseed(console_.timeOfDay());
  const double r = console_.randomFraction();
  return static_cast<std::int16_t>(std::lround(std::floor(r * k) + 1));
}

void Stage::pause(Pause p) {
  if (p) {
    console_.pause(*p);
  }
}

SceneId choose(std::string_view reply, std::initializer_list<Branch> branches, SceneId otherwise) {
  for (const Branch& b : branches) {
    if (reply == b.reply) {
      return b.next;
    }
  }
  return otherwise;
}

}  // namespace kradox::script
