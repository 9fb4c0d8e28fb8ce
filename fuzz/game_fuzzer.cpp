// Whole games in virtual time from any keys at any moments: the game is in a
// valid scene with a sound state at every step, and it stops only at one of
// its ends, at a break, or when the keys run out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/generator.h"
#include "console/virtual_platform.h"
#include "fuzz_keys.h"
#include "scenes/scenes.h"
#include "script/endings.h"
#include "script/runner.h"

namespace {

using kradox::script::GameState;
using kradox::script::SceneId;

// Each key comes this long after the one before it, in steps of 50 ms, so
// that one byte covers every pause from a tick to the longest of 8 s.
constexpr kradox::console::Micros kStep = 50'000;

void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "game fuzzer: %s\n", what);
    std::abort();
  }
}

void checkState(const GameState& g) {
  constexpr std::size_t kMax = kradox::console::Console::kMaxReply;
  require(g.wins >= 0 && g.wins <= 10, "wins outside 0 to 10");
  require(g.refusals >= 0 && g.refusals <= 3, "refusals outside 0 to 3");
  require(g.cleverFlag == 0 || g.cleverFlag == 5, "cleverFlag neither 0 nor 5");
  require(g.counterFlag == 0 || g.counterFlag == 5, "counterFlag neither 0 nor 5");
  require(g.initiative >= 0 && g.initiative <= 2, "initiative outside 0 to 2");
  require(g.pssResult >= 0 && g.pssResult <= 3, "pssResult outside 0 to 3");
  for (const std::string* text :
       {&g.playerName, &g.approachReply, &g.stayReply, &g.challengeReply, &g.offerReply,
        &g.faceOffReply, &g.continueReply, &g.pleaReply, &g.pssReply}) {
    require(text->size() <= kMax, "a reply field longer than 255 bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kradox;
  // The transcript is kept too: it is fed by every idiom and every edit.
  console::VirtualPlatform platform = console::VirtualPlatform::keepingTranscript();
  console::Generator generator;
  console::Console console(platform, generator);
  script::Runner runner(console, scenes::sceneTable());

  fuzz::KeyReader reader(data, size);
  console::Micros at = 0;
  while (!reader.done()) {
    at += reader.byte() * kStep;
    platform.pressAt(at, reader.key());
  }

  platform.onBlock([](const console::VirtualPlatform::Block& b) {
    require(b.screen.row >= 1 && b.screen.row <= console::Screen::kRows && b.screen.col >= 1 &&
                b.screen.col <= console::Screen::kPendingWrap,
            "the cursor left the screen");
  });

  SceneId last = SceneId::End;
  runner.onScene([&](SceneId id) {
    require(static_cast<std::size_t>(id) < script::kSceneCount, "a scene id outside the table");
    checkState(runner.state());
    last = id;
  });
  const script::Ending ending = runner.run();

  checkState(runner.state());
  require(platform.finished(), "the game stopped without ending the program");
  require(!platform.transcript().lines().empty(), "a game that said nothing");
  require(runner.current() == SceneId::End || ending != script::Ending::Scene,
          "a game ended by its scenes is not at End");
  switch (ending) {
    case script::Ending::Scene:
      require(script::endReached(last, runner.state()) != script::GameEnd::None,
              "a game ended outside its six ends");
      break;
    case script::Ending::InputClosed:
      require(platform.now() >= at, "the input closed before the last key was pressed");
      break;
    case script::Ending::Break:
      break;
  }
  return 0;
}
