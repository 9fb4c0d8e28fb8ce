#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kradox::script {

// The 48 scenes in script order, and End, which names no scene.
enum class SceneId : std::uint8_t {
  Welcome,
  GetReady,
  GetReadyBody,
  StepBack,
  FarApproach,
  StepIn,
  NearApproach,
  Initiative,
  ElectricAttack,
  ApplauseAfterPause,
  Applause,
  AttackResolution,
  Knockout,
  Blocked,
  TearOut,
  HastaLaVista,
  Projectile,
  Missed,
  Splits,
  Whoomph,
  Kiss,
  SplitsDefeat,
  DefeatCheck,
  Defeat,
  ScaryAttack,
  StayOrGo,
  WinTally,
  CowardEnding,
  DoneWell,
  Challenge,
  ChallengeQuestion,
  Encounter,
  DrawOffer,
  DrawOfferReply,
  AgreeToPeace,
  PeaceEnding,
  PeaceSpeech,
  FaceOff,
  Headbutt,
  SecondChance,
  SecondChanceReply,
  WiseWordsEnding,
  Plea,
  PaperScissorsStone,
  PssLesson,
  TelekineticVictory,
  Coronation,
  MasterLament,
  End,
};

inline constexpr std::size_t kSceneCount = static_cast<std::size_t>(SceneId::End);

// The scene's name as written in the script, "End" for End.
std::string_view sceneName(SceneId id);

}  // namespace kradox::script
