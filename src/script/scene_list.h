#pragma once

// Every scene of the game, one row each, in script order: its SceneId, which
// is also its name as written in the script, and its operation in
// kradox::scenes (the file that holds it in the comment). SceneId, the scene
// names and the scene table are all made from this list, so a scene is added
// here and in its file, and nowhere else.
//
// KRADOX_SCENE_LIST(X) expands to X(Id, operation) for each row.
// clang-format off
#define KRADOX_SCENE_LIST(X) \
  X(Welcome,             welcome)             /* opening.cpp */ \
  X(GetReady,            getReady)            /* opening.cpp */ \
  X(GetReadyBody,        getReadyBody)        /* opening.cpp */ \
  X(StepBack,            stepBack)            /* approach.cpp */ \
  X(FarApproach,         farApproach)         /* approach.cpp */ \
  X(StepIn,              stepIn)              /* approach.cpp */ \
  X(NearApproach,        nearApproach)        /* approach.cpp */ \
  X(Initiative,          initiative)          /* defeat.cpp */ \
  X(ElectricAttack,      electricAttack)      /* defeat.cpp */ \
  X(ApplauseAfterPause,  applauseAfterPause)  /* applause.cpp */ \
  X(Applause,            applause)            /* applause.cpp */ \
  X(AttackResolution,    attackResolution)    /* attack.cpp */ \
  X(Knockout,            knockout)            /* attack.cpp */ \
  X(Blocked,             blocked)             /* attack.cpp */ \
  X(TearOut,             tearOut)             /* attack.cpp */ \
  X(HastaLaVista,        hastaLaVista)        /* attack.cpp */ \
  X(Projectile,          projectile)          /* attack.cpp */ \
  X(Missed,              missed)              /* approach.cpp */ \
  X(Splits,              splits)              /* approach.cpp */ \
  X(Whoomph,             whoomph)             /* attack.cpp */ \
  X(Kiss,                kiss)                /* attack.cpp */ \
  X(SplitsDefeat,        splitsDefeat)        /* defeat.cpp */ \
  X(DefeatCheck,         defeatCheck)         /* defeat.cpp */ \
  X(Defeat,              defeat)              /* defeat.cpp */ \
  X(ScaryAttack,         scaryAttack)         /* defeat.cpp */ \
  X(StayOrGo,            stayOrGo)            /* stay_or_go.cpp */ \
  X(WinTally,            winTally)            /* applause.cpp */ \
  X(CowardEnding,        cowardEnding)        /* verdicts.cpp */ \
  X(DoneWell,            doneWell)            /* verdicts.cpp */ \
  X(Challenge,           challenge)           /* challenge.cpp */ \
  X(ChallengeQuestion,   challengeQuestion)   /* challenge.cpp */ \
  X(Encounter,           encounter)           /* challenge.cpp */ \
  X(DrawOffer,           drawOffer)           /* peace.cpp */ \
  X(DrawOfferReply,      drawOfferReply)      /* peace.cpp */ \
  X(AgreeToPeace,        agreeToPeace)        /* peace.cpp */ \
  X(PeaceEnding,         peaceEnding)         /* peace.cpp */ \
  X(PeaceSpeech,         peaceSpeech)         /* peace.cpp */ \
  X(FaceOff,             faceOff)             /* face_off.cpp */ \
  X(Headbutt,            headbutt)            /* face_off.cpp */ \
  X(SecondChance,        secondChance)        /* face_off.cpp */ \
  X(SecondChanceReply,   secondChanceReply)   /* face_off.cpp */ \
  X(WiseWordsEnding,     wiseWordsEnding)     /* face_off.cpp */ \
  X(Plea,                plea)                /* face_off.cpp */ \
  X(PaperScissorsStone,  paperScissorsStone)  /* paper_scissors_stone.cpp */ \
  X(PssLesson,           pssLesson)           /* paper_scissors_stone.cpp */ \
  X(TelekineticVictory,  telekineticVictory)  /* victory.cpp */ \
  X(Coronation,          coronation)          /* victory.cpp */ \
  X(MasterLament,        masterLament)        /* victory.cpp */
// clang-format on
