#include "scenes/scenes.h"

namespace kradox::scenes {

const script::SceneTable& sceneTable() {
  // In SceneId order.
  // clang-format off
  static constexpr script::SceneTable kTable = {
      welcome,           getReady,         getReadyBody,       stepBack,
      farApproach,       stepIn,           nearApproach,       initiative,
      electricAttack,    applauseAfterPause, applause,         attackResolution,
      knockout,          blocked,          tearOut,            hastaLaVista,
      projectile,        missed,           splits,             whoomph,
      kiss,              splitsDefeat,     defeatCheck,        defeat,
      scaryAttack,       stayOrGo,         winTally,           cowardEnding,
      doneWell,          challenge,        challengeQuestion,  encounter,
      drawOffer,         drawOfferReply,   agreeToPeace,       peaceEnding,
      peaceSpeech,       faceOff,          headbutt,           secondChance,
      secondChanceReply, wiseWordsEnding,  plea,               paperScissorsStone,
      pssLesson,         telekineticVictory, coronation,       masterLament,
  };
  // clang-format on
  return kTable;
}

}  // namespace kradox::scenes
