// The scenes by their names in the script, in the script's order, each with
// its operation: written out here, apart from the list the code is made
// from, so that a name or an operation moved in that list is caught.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "support/game_harness.h"

namespace kradox::testing {
namespace {

// One line of the list: the id, the name the script gives it and the function that plays it.
struct Named {
  SceneId id;
  std::string_view name;
  script::SceneFn operation;
};

// A scene's place in this list is also the number of its id and its index in the scene table. A
// new scene therefore has to be entered here at the same place as in the script, not at the end;
// Welcome is 0, GetReady 1, GetReadyBody 2.
const Named kScenes[] = {
    {SceneId::Welcome, "Welcome", scenes::welcome},
    {SceneId::GetReady, "GetReady", scenes::getReady},
    {SceneId::GetReadyBody, "GetReadyBody", scenes::getReadyBody},
    {SceneId::StepBack, "StepBack", scenes::stepBack},
    {SceneId::FarApproach, "FarApproach", scenes::farApproach},
    {SceneId::StepIn, "StepIn", scenes::stepIn},
    {SceneId::NearApproach, "NearApproach", scenes::nearApproach},
    {SceneId::Initiative, "Initiative", scenes::initiative},
    {SceneId::ElectricAttack, "ElectricAttack", scenes::electricAttack},
    {SceneId::ApplauseAfterPause, "ApplauseAfterPause", scenes::applauseAfterPause},
    {SceneId::Applause, "Applause", scenes::applause},
    {SceneId::AttackResolution, "AttackResolution", scenes::attackResolution},
    {SceneId::Knockout, "Knockout", scenes::knockout},
    {SceneId::Blocked, "Blocked", scenes::blocked},
    {SceneId::TearOut, "TearOut", scenes::tearOut},
    {SceneId::HastaLaVista, "HastaLaVista", scenes::hastaLaVista},
    {SceneId::Projectile, "Projectile", scenes::projectile},
    {SceneId::Missed, "Missed", scenes::missed},
    {SceneId::Splits, "Splits", scenes::splits},
    {SceneId::Whoomph, "Whoomph", scenes::whoomph},
    {SceneId::Kiss, "Kiss", scenes::kiss},
    {SceneId::SplitsDefeat, "SplitsDefeat", scenes::splitsDefeat},
    {SceneId::DefeatCheck, "DefeatCheck", scenes::defeatCheck},
    {SceneId::Defeat, "Defeat", scenes::defeat},
    {SceneId::ScaryAttack, "ScaryAttack", scenes::scaryAttack},
    {SceneId::StayOrGo, "StayOrGo", scenes::stayOrGo},
    {SceneId::WinTally, "WinTally", scenes::winTally},
    {SceneId::CowardEnding, "CowardEnding", scenes::cowardEnding},
    {SceneId::DoneWell, "DoneWell", scenes::doneWell},
    {SceneId::Challenge, "Challenge", scenes::challenge},
    {SceneId::ChallengeQuestion, "ChallengeQuestion", scenes::challengeQuestion},
    {SceneId::Encounter, "Encounter", scenes::encounter},
    {SceneId::DrawOffer, "DrawOffer", scenes::drawOffer},
    {SceneId::DrawOfferReply, "DrawOfferReply", scenes::drawOfferReply},
    {SceneId::AgreeToPeace, "AgreeToPeace", scenes::agreeToPeace},
    {SceneId::PeaceEnding, "PeaceEnding", scenes::peaceEnding},
    {SceneId::PeaceSpeech, "PeaceSpeech", scenes::peaceSpeech},
    {SceneId::FaceOff, "FaceOff", scenes::faceOff},
    {SceneId::Headbutt, "Headbutt", scenes::headbutt},
    {SceneId::SecondChance, "SecondChance", scenes::secondChance},
    {SceneId::SecondChanceReply, "SecondChanceReply", scenes::secondChanceReply},
    {SceneId::WiseWordsEnding, "WiseWordsEnding", scenes::wiseWordsEnding},
    {SceneId::Plea, "Plea", scenes::plea},
    {SceneId::PaperScissorsStone, "PaperScissorsStone", scenes::paperScissorsStone},
    {SceneId::PssLesson, "PssLesson", scenes::pssLesson},
    {SceneId::TelekineticVictory, "TelekineticVictory", scenes::telekineticVictory},
    {SceneId::Coronation, "Coronation", scenes::coronation},
    {SceneId::MasterLament, "MasterLament", scenes::masterLament},
};

// Three links are checked for each place i: the id has the value i, the id gives the name, and the
// table holds the function at i. If the operations of Kiss and SplitsDefeat changed places in the
// table, ids and names would still agree, and the last of the three checks would fail at both
// places.
TEST(Scenes, HaveTheScriptsNamesInItsOrderWithTheirOperations) {
  // This has to stop the test on a mismatch: the loop runs over the list here but also indexes the
  // scene table, which may be shorter. It is also what catches a scene added to the script and not
  // to this list.
  ASSERT_EQ(std::size(kScenes), script::kSceneCount);
  for (std::size_t i = 0; i < std::size(kScenes); ++i) {
    const Named& scene = kScenes[i];
    // The name is printed on failure because the number alone would not tell which scene has
    // moved.
    EXPECT_EQ(static_cast<std::size_t>(scene.id), i) << scene.name;
    EXPECT_EQ(script::sceneName(scene.id), scene.name);
    // Functions are compared by address, so no scene is run here.
    EXPECT_EQ(scenes::sceneTable()[i], scene.operation) << scene.name;
  }
  // End has a name but no line in the list above, as there is no operation to go with it.
  EXPECT_EQ(script::sceneName(SceneId::End), "End");
}

}  // namespace
}  // namespace kradox::testing
