#include "script/scene_id.h"

#include <array>

namespace kradox::script {

namespace {
// clang-format off
constexpr std::array<std::string_view, kSceneCount + 1> kNames = {
    "Welcome",         "GetReady",          "GetReadyBody",       "StepBack",
    "FarApproach",     "StepIn",            "NearApproach",       "Initiative",
    "ElectricAttack",  "ApplauseAfterPause", "Applause",          "AttackResolution",
    "Knockout",        "Blocked",           "TearOut",            "HastaLaVista",
    "Projectile",      "Missed",            "Splits",             "Whoomph",
    "Kiss",            "SplitsDefeat",      "DefeatCheck",        "Defeat",
    "ScaryAttack",     "StayOrGo",          "WinTally",           "CowardEnding",
    "DoneWell",        "Challenge",         "ChallengeQuestion",  "Encounter",
    "DrawOffer",       "DrawOfferReply",    "AgreeToPeace",       "PeaceEnding",
    "PeaceSpeech",     "FaceOff",           "Headbutt",           "SecondChance",
    "SecondChanceReply", "WiseWordsEnding", "Plea",               "PaperScissorsStone",
    "PssLesson",       "TelekineticVictory", "Coronation",        "MasterLament",
    "End",
};
// clang-format on
}  // namespace

std::string_view sceneName(SceneId id) {
  return kNames[static_cast<std::size_t>(id)];
}

}  // namespace kradox::script
