// The master's offer of a draw and the peace ending.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::Heading;
using script::kFightLead;
using script::kPortraitLead;

constexpr std::string_view kOfferMenu = R"(
What do you answer?
(a) No way you old giffer! I'm gonna kick your ass!
(b) Okay then. I agree. Violence is not the answer. Lets be friends
(c) Tell you what, lets play paper, scissors, stone to decide.)";

constexpr Frame kPeace = {
    kFightLead, R"(
   Yeah, man, violence-          o     ()   - And I love you
   is heavy. There should be    (1)   <||>    you too, man
   more love and peace in       / \    /\
   the world. I love you man.)",
    6, "The hero and Grand Master Kradox stand close",
    "Yeah, man, violence is heavy. There should be more love and peace in the "
    "world. I love you man.\nAnd I love you you too, man"};

// The one portrait with arched brows; the speech runs from the nose row down.
constexpr std::string_view kPeacePortrait = R"(
                 _______________
                /  ,__,   ,__,  \
               |                 |
               |   (-|-) (-|-)   |
               |        O        |  - Like, violence solves nothing, dude. We
               |  __         __  |    should all wear flowers in our hair,
               |  \ \_______/ /  |    live in teepees and take lots of
               |    \_______/    |    totally cosmic drugs, man.
                \_______________/
                    |       |)";

constexpr std::string_view kPeacePrompt = " Press any key to continue being a spaced out dude...";

constexpr std::string_view kEpilogue = R"(
  The two of you turn into hippies and move into a brightly coloured tent
  in Bognor Regis. A few months later the Grand Master dies after falling
  out of a tree. You live on in your teepee until a passing tourist points
  out to you that you are being very, very sad.

  After disposing of the body in a nearby river, you head back to civilisation.)";

constexpr std::string_view kEpilogueEnd = R"(
  Croydon, spending the rest of your life playing dominoes and drinking vast
  quantities of gin.

                                 THE END.)";

}  // namespace

// Prints the menu under the last frame of the encounter, without a clear;
// does not block.
SceneId drawOffer(Stage& s) {
  s.lines(kOfferMenu);
  return SceneId::DrawOfferReply;
}

// Reads one reply; the menu is not shown again, so deaf lines and replies
// stack up under it (and scroll).
SceneId drawOfferReply(Stage& s) {
  const std::string& reply = s.prompt("", s.game.offerReply);
  const SceneId next = script::choose(
      reply,
      {{"a", SceneId::FaceOff}, {"b", SceneId::AgreeToPeace}, {"c", SceneId::PaperScissorsStone}},
      SceneId::DrawOfferReply);
  if (next == SceneId::DrawOfferReply) {
    s.line("You'll have to speak up, The Grand Master is going a bit deaf in his old age");
  }
  return next;
}

// Blocks 1 s; shows nothing.
SceneId agreeToPeace(Stage& s) {
  s.pause(1);
  return SceneId::PeaceEnding;
}

// Clears and blocks 6 s on the two-figure peace frame.
SceneId peaceEnding(Stage& s) {
  s.frame(kPeace);
  return SceneId::PeaceSpeech;
}

// Blocks on two waits for any key (after the speech, after "THE END.");
// then the game is over.
SceneId peaceSpeech(Stage& s) {
  s.portrait(Heading::Says, kPeacePortrait,
             "Grand Master Kradox grins broadly, his eyes half closed");
  s.line(kPeacePrompt);
  s.waitForKey();

  s.clear();
  s.lead(kPortraitLead);
  s.lines(kEpilogue);
  // Three pieces, each placed by the fit rule: a long name pushes the rest of
  // the sentence, or the name itself, onto the next row.
  s.inlineText("  After an unsuccessful radio career as DJ ");
  s.inlineText(s.game.playerName);
  s.line(" you retire to a bungalow in");
  s.lines(kEpilogueEnd);
  s.waitForKey();
  return SceneId::End;
}

}  // namespace kradox::scenes
