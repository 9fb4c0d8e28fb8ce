// Approach and moves: the far and near stances, their prompts, the miss from
// afar and the splits.
#include "scenes/scenes.h"

namespace kradox::scenes {

namespace {

using script::Frame;
using script::kFightLead;

// The two standing placements, as a listener hears them.

constexpr std::string_view kFarCaptions = R"(
 You're the little runt on the left..See him? Thats you.
So what do you want to do?)";
constexpr std::string_view kFarMenu = "Do you want to (a)go right (b)wait or (c)attack";

constexpr std::string_view kNearCaption = "You're still the twerp on the left...";
constexpr std::string_view kNearMenu = "Do you want to go (a)go right (b)go left or (c)attack";

// The kick across the gap: the raised leg "_" between the two bodies.
constexpr Frame kMissed = {kFightLead, R"(
                                 o   O   -You Missed!
                                (1)_[8]
                                /   / \)",
                           1, "The hero kicks across the gap", "You Missed!"};

// The hero drops a row into the splits; the challenger stands a column on.
constexpr Frame kSplits = {kFightLead, R"(
                                      O
                                 \o/ [8]
                                 _1_ / \


                              The Splitz !)",
                           3, "The hero drops into the splits, his arms raised", "The Splitz !"};

}  // namespace

// Pauses 1 s and beeps on the screen already shown, before the far stance.
SceneId stepBack(Stage& s) {
  s.pause(1);
  s.beep();
  return SceneId::FarApproach;
}

// The far stance, a second to look at it, and the first approach prompt.
// Blocks on the pause and the reply; an unmatched reply steps in, as "a" does.
SceneId farApproach(Stage& s) {
  s.frame({kFightLead, script::kFarStance, script::kNoPause, script::kFarStancePicture});
  s.lines(kFarCaptions);
  s.pause(1);
  s.prompt(kFarMenu, s.game.approachReply);
  return script::choose(s.game.approachReply,
                        {{"a", SceneId::StepIn},
                         {"b", SceneId::FarApproach},
                         {"c", SceneId::Missed},
                         {"d", SceneId::Splits}},
                        SceneId::StepIn);
}

// Pauses 1 s on the far stance and its typed reply, then closes in.
SceneId stepIn(Stage& s) {
  s.pause(1);
  return SceneId::NearApproach;
}

// The near stance and the second approach prompt, at once. Blocks on the
// reply; an unmatched reply walks into the challenger, as "a" does.
SceneId nearApproach(Stage& s) {
  s.frame({kFightLead, script::kNearStance, script::kNoPause, script::kNearStancePicture});
  s.line(kNearCaption);
  s.prompt(kNearMenu, s.game.approachReply);
  return script::choose(s.game.approachReply,
                        {{"a", SceneId::Initiative},
                         {"b", SceneId::StepBack},
                         {"c", SceneId::AttackResolution},
                         {"d", SceneId::SplitsDefeat}},
                        SceneId::Initiative);
}

// An attack from afar: always a miss, shown for 1 s.
SceneId missed(Stage& s) {
  s.frame(kMissed);
  return SceneId::FarApproach;
}

// The splits from afar, harmless there, shown for 3 s.
SceneId splits(Stage& s) {
  s.frame(kSplits);
  return SceneId::FarApproach;
}

}  // namespace kradox::scenes
