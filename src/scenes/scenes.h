#pragma once

#include "script/runner.h"
#include "script/stage.h"

// One operation per scene; each runs its steps on the stage and names the
// next scene.
namespace kradox::scenes {

using script::SceneId;
using script::Stage;

// Opening and name entry (opening.cpp).
SceneId welcome(Stage& s);
SceneId getReady(Stage& s);
SceneId getReadyBody(Stage& s);

// Approach and moves (approach.cpp).
SceneId stepBack(Stage& s);
SceneId farApproach(Stage& s);
SceneId stepIn(Stage& s);
SceneId nearApproach(Stage& s);
SceneId missed(Stage& s);
SceneId splits(Stage& s);

// Attack resolution and finishers (attack.cpp).
SceneId attackResolution(Stage& s);
SceneId knockout(Stage& s);
SceneId blocked(Stage& s);
SceneId tearOut(Stage& s);
SceneId hastaLaVista(Stage& s);
SceneId projectile(Stage& s);
SceneId whoomph(Stage& s);
SceneId kiss(Stage& s);

// The challenger's attacks and defeat (defeat.cpp).
SceneId initiative(Stage& s);
SceneId electricAttack(Stage& s);
SceneId scaryAttack(Stage& s);
SceneId splitsDefeat(Stage& s);
SceneId defeatCheck(Stage& s);
SceneId defeat(Stage& s);

// Applause and win tally (applause.cpp).
SceneId applauseAfterPause(Stage& s);
SceneId applause(Stage& s);
SceneId winTally(Stage& s);

// Stay or go (stay_or_go.cpp).
SceneId stayOrGo(Stage& s);

// The master's verdicts (verdicts.cpp).
SceneId cowardEnding(Stage& s);
SceneId doneWell(Stage& s);

// Challenge and encounter (challenge.cpp).
SceneId challenge(Stage& s);
SceneId challengeQuestion(Stage& s);
SceneId encounter(Stage& s);

// Draw offer and peace ending (peace.cpp).
SceneId drawOffer(Stage& s);
SceneId drawOfferReply(Stage& s);
SceneId agreeToPeace(Stage& s);
SceneId peaceEnding(Stage& s);
SceneId peaceSpeech(Stage& s);

// Paper, scissors, stone (paper_scissors_stone.cpp).
SceneId paperScissorsStone(Stage& s);
SceneId pssLesson(Stage& s);

// Face-off, plea and second chance (face_off.cpp).
SceneId faceOff(Stage& s);
SceneId headbutt(Stage& s);
SceneId secondChance(Stage& s);
SceneId secondChanceReply(Stage& s);
SceneId wiseWordsEnding(Stage& s);
SceneId plea(Stage& s);

// Victory and coronation (victory.cpp).
SceneId telekineticVictory(Stage& s);
SceneId coronation(Stage& s);
SceneId masterLament(Stage& s);

// Every scene's operation, in SceneId order.
const script::SceneTable& sceneTable();

}  // namespace kradox::scenes
