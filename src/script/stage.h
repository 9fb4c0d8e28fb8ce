#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "script/game_state.h"
#include "script/scene_id.h"

namespace kradox::script {

// A pause in whole seconds, or none (the next step follows at once).
using Pause = std::optional<std::int32_t>;
inline constexpr Pause kNoPause = std::nullopt;

// One frame of an animation: a clear, a lead of blank rows, the rows of the
// picture (captions included) and a pause. `art` holds the rows one per line,
// each with the spaces that place it; a newline right at its start is skipped,
// so a raw string can begin on the line after its opening.
//
// For the transcript, `picture` says in a few words what the picture shows
// (it is said in brackets), and `said` holds the frame's captions and speech
// in reading order, one line each, as they stand but without the spaces that
// place them and the dashes that join them to a speaker; a caption that runs
// over two rows is one line. A frame of words only has neither: its rows are
// said as they stand. A frame whose captions say all it shows (a taunt and its
// underline) has `said` and no picture.
struct Frame {
  int lead;
  std::string_view art;
  Pause pause;
  std::string_view picture = {};
  std::string_view said = {};
};

// A frame's `picture` when nothing is said of it: an animation's frame after
// the first, or a frame whose captions say all it shows.
inline constexpr std::string_view kNoPicture = {};

// The three standing placements of the fights.
inline constexpr std::string_view kFarStance = R"(
                                 o   O
                                (1) [8]
                                / \ / \)";
inline constexpr std::string_view kNearStance = R"(
                                  o  O
                                 (1)[8]
                                 / \/ \)";
inline constexpr std::string_view kMasterStance = R"(
                                 o     ()
                                (1)   <||>
                                / \    /\)";

// What each placement shows, for the transcript.
inline constexpr std::string_view kFarStancePicture = "The two fighters stand a step apart";
inline constexpr std::string_view kNearStancePicture =
    "The two fighters stand face to face, touching";
inline constexpr std::string_view kMasterStancePicture =
    "The hero and Grand Master Kradox stand a few steps apart";

// The usual leads.
inline constexpr int kFightLead = 10;  // three art rows: the legs on the 13th row
inline constexpr int kTallLead = 9;    // one more art row above the heads
inline constexpr int kPortraitLead = 5;

// What stands above the master's portrait.
enum class Heading : std::uint8_t {
  Says,     // "    Grand Master Kradox says...", then 2 s
  Replies,  // "The Grand Master Replies", no pause (the answer screen of the plea)
  None,     // nothing (the laments)
};

// A reply that picks a scene.
struct Branch {
  std::string_view reply;
  SceneId next;
};

// The idioms the scenes are written in, on the console and the game state.
class Stage {
 public:
  Stage(console::Console& console, GameState& state) : console_(console), game(state) {}

  // Shows a frame: clear, lead, rows, pause (a key press cuts it short).
  void frame(const Frame& f);
  // Shows the frames one after another, as `frame` does, but the transcript
  // says `description` (what happens across them) once, at the first frame,
  // and then only each frame's captions, as that frame shows them: a listener
  // hears an animation in about the time it runs. The frames' own pictures
  // are left unsaid.
  void animation(std::string_view description, std::span<const Frame> frames);
  // Prints the rows of a picture (as in Frame::art) with a line end each;
  // the transcript says only `description`.
  void picture(std::string_view description, std::string_view rows);
  // Prints a piece of a picture inline, said by nothing: the frame it
  // belongs to has described it already. The cursor stays after it.
  void pictureInline(std::string_view art) { console_.printInline(art); }
  // Prints one row of a picture with its line end, said by nothing: a
  // picture drawn row by row is said once, by `describe`.
  void pictureRow(std::string_view row) { console_.printLine(row); }
  // Says a picture's description (in brackets) without printing anything.
  void describe(std::string_view description);
  // Says `text` once, with how many times it was printed (for text printed
  // over and over, like a flood).
  void sayRepeated(std::string_view text, long times);
  // Prints `count` empty rows, counting with loopCounter.
  void lead(int count);
  // Prints each row of `rows` (as in Frame::art) with a line end; each is a
  // line of the transcript.
  void lines(std::string_view rows);
  // Prints the pieces inline `count` times over, counting with loopCounter.
  void flood(std::initializer_list<std::string_view> pieces, int count);
  // Goes on with a flood at its body with the current loopCounter, up to `limit`.
  void floodOn(std::initializer_list<std::string_view> pieces, int limit);
  // Runs `body` `limit` times, counting with loopCounter from 1.
  template <typename Body>
  void repeat(int limit, Body&& body) {
    for (game.loopCounter = 1; game.loopCounter <= static_cast<float>(limit);
         game.loopCounter += 1) {
      body();
    }
  }
  // 50 empty rows without a clear: the last frame scrolls off the top.
  void scrollOff();
  // A portrait screen: clear, lead of 5, the heading (and its pause), two
  // empty rows and the ten panel rows of `panel` with the speech beside them.
  // The transcript says the heading, `description` and the speech as one
  // sentence.
  void portrait(Heading heading, std::string_view panel, std::string_view description);
  // Prints the menu rows (may be empty) and reads a reply into `field`.
  // Blocks; keys typed during earlier pauses start the reply.
  const std::string& prompt(std::string_view menu, std::string& field);
  // A draw of K: reseeds from the time of day, then 1 to K.
  std::int16_t draw(int k);

  void clear() { console_.clear(); }
  // A row of text with its line end (after any inline pieces before it).
  void line(std::string_view text);
  // Text left on the row: the cursor stays after it.
  void inlineText(std::string_view text);
  void number(std::int16_t value);
  void pause(std::int32_t seconds) { console_.pause(seconds); }
  void pause(Pause p);
  void waitForKey() { console_.waitForKey(); }
  void beep() { console_.beep(); }

 private:
  // A frame's art said by `description` alone (none: unsaid), then its captions.
  void pictureFrame(const Frame& f, std::string_view description);

  console::Console& console_;

 public:
  GameState& game;
};

// The first branch whose reply equals `reply` exactly, else `otherwise`.
SceneId choose(std::string_view reply, std::initializer_list<Branch> branches, SceneId otherwise);

}  // namespace kradox::script
