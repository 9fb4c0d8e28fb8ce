/*
 * Runs startUp against an in-memory system and checks its exit status together with the exact,
 * ordered list of what it did to the outside world. FakeSystem answers the calls of the start-up
 * and hands it FakeFile objects and a Borrowed console, which all report back into state owned by
 * FakeSystem, so a test can still read it after those objects are gone. Fields set before run()
 * choose which step fails. Comparing whole event lists also catches a step that happened too
 * early, too often or not at all.
 */
#include "cli/start_up.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "console/virtual_platform.h"

namespace kradox::cli {
namespace {

using console::KeyWait;
using console::Micros;
using console::Screen;

// Hands the start-up a console that is the test's own virtual platform.
class Borrowed final : public console::Platform {
 public:
  // Both references must outlive this object, which the start-up owns through a unique_ptr while
  // the test keeps what they refer to.
  explicit Borrowed(console::VirtualPlatform& inner, bool& given) : inner_(inner), given_(given) {}
  // Destruction is what counts as giving the console back, so the flag stays false as long as the
  // start-up still holds it.
  ~Borrowed() override { given_ = true; }
  Micros monotonicMicros() override { return inner_.monotonicMicros(); }
  double secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  void present(const Screen& screen) override { inner_.present(screen); }
  void bell() override { inner_.bell(); }
  KeyWait waitKey(std::optional<Micros> deadline) override { return inner_.waitKey(deadline); }
  void finish(const Screen& screen) override { inner_.finish(screen); }

 private:
  console::VirtualPlatform& inner_;
  bool& given_;
};

// What a system saw of the start-up: every line and event in order, and
// what was written in each file.
struct Seen {
  std::vector<std::string> events;
  std::map<std::string, std::string> files;
};

class FakeFile final : public GameFile {
 public:
  FakeFile(Seen& seen, std::string path, bool commits)
      : seen_(seen), path_(std::move(path)), commits_(commits) {}
  // The event is logged before the outcome is decided, so a failed commit shows in the list
  // exactly like a good one; the difference is in the status and the error line.
  bool commit(std::string& whyNot) override {
    seen_.events.push_back("commit " + path_);
    if (!commits_) {
      whyNot = "the name was taken";
    }
    return commits_;
  }
  // Adds to the file's text without logging an event, which keeps the expected lists independent
  // of how many lines a game writes.
  bool append(std::string_view line) override {
    seen_.files[path_] += line;
    return true;
  }
  bool finish() override {
    seen_.events.push_back("finish " + path_);
    return true;
  }
  // The text gathered so far stays in seen.files; a discard is visible in the events alone.
  void discard() override { seen_.events.push_back("discard " + path_); }
  std::string failure() const override { return {}; }

 private:
  Seen& seen_;
  std::string path_;
  // Fixed at creation: false for the file whose path equals fileLost.
  bool commits_;
};

class FakeSystem final : public System {
 public:
  bool outWorks = true;
  bool consoleThere = true;
  // Matters only while consoleThere is false: it picks whether consoleRefusal or openConsole
  // reports the refusal.
  bool consoleKnownGone = true;  // the refusal is known before the console is opened
  std::string fileRefused;       // the file that is refused, if any
  std::string fileLost;          // the file whose name is taken meanwhile, if any
  console::VirtualPlatform platform;
  Seen seen;

  bool writeOut(std::string_view text, std::string& whyNot) override {
    if (!outWorks) {
      whyNot = "Bad file descriptor";
      return false;
    }
    // Logs the first line alone, so "a\nb" becomes "out:a". Without a line end, find gives npos
    // and substr keeps the whole text.
    seen.events.push_back("out:" + std::string(text.substr(0, text.find('\n'))));
    return true;
  }
  void writeError(std::string_view line) override {
    seen.events.push_back("err:" + std::string(line));
  }
  void prepare() override { seen.events.push_back("prepare"); }
  bool utf8() override { return true; }
  std::unique_ptr<GameFile> createFile(const std::string& path, bool, std::string_view header,
                                       std::string& whyNot) override {
    // A refused file returns before anything is logged, so the expected lists hold no "create" for
    // it.
    if (path == fileRefused) {
      whyNot = "'" + path + "' exists: add --force to replace it";
      return nullptr;
    }
    seen.events.push_back("create " + path);
    seen.files[path] += header;
    return std::make_unique<FakeFile>(seen, path, path != fileLost);
  }
  std::string consoleRefusal(bool) override {
    // Empty means no objection. With the console gone but not known to be gone, this still answers
    // empty, and the start-up goes on until openConsole returns null.
    return consoleThere || !consoleKnownGone ? "" : "not a terminal";
  }
  std::unique_ptr<console::Platform> openConsole(bool, std::string& whyNot) override {
    if (!consoleThere) {
      whyNot = "not a terminal";
      return nullptr;
    }
    seen.events.push_back("open");
    return std::make_unique<Borrowed>(platform, given);
  }
  // A fixed time, so what a test sees does not depend on when it runs.
  std::int64_t unixSeconds() override { return 1700000000; }
  std::string terminalType() override { return "xterm"; }

  bool given = false;  // the console has been given back
};

int run(FakeSystem& system, std::vector<std::string_view> args) {
  return startUp(args, system);
}

// The full list is compared, so even a "prepare" would fail the test: help is answered before the
// terminal is set up.
TEST(StartUp, HelpAndVersionTouchNothingElse) {
  FakeSystem help;
  EXPECT_EQ(run(help, {"--help"}), 0);
  const std::string usage = usageText();
  EXPECT_EQ(help.seen.events, std::vector<std::string>{"out:" + usage.substr(0, usage.find('\n'))});
  FakeSystem version;
  EXPECT_EQ(run(version, {"--version"}), 0);
  // An assertion that stops the test, because the next line indexes the first event.
  ASSERT_EQ(version.seen.events.size(), 1u);
  EXPECT_TRUE(version.seen.events[0].starts_with("out:kradox-fighter ")) << version.seen.events[0];
}

TEST(StartUp, HelpThatCannotBeWrittenIsStatusOne) {
  FakeSystem system;
  system.outWorks = false;
  EXPECT_EQ(run(system, {"--help"}), 1);
  EXPECT_EQ(
      system.seen.events,
      std::vector<std::string>{"err:kradox-fighter: cannot write the help: Bad file descriptor"});
}

TEST(StartUp, RefusedCommandLineIsNamedAndStatusTwo) {
  FakeSystem system;
  // The escape byte in the option must come out as the two visible characters \e, so that a
  // mistyped argument cannot send a control sequence to the terminal.
  EXPECT_EQ(run(system, {"--colour\x1b"}), 2);
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(system.seen.events,
            (std::vector<std::string>{"prepare", "err:kradox-fighter: unknown option '--colour\\e'",
                                      "err:Try 'kradox-fighter --help'."}));
}

using Events = std::vector<std::string>;

// Both files are created before the refusal is acted on, but neither is committed. The error line
// comes last, after the discards.
TEST(StartUp, NoConsoleIsStatusOneAndLeavesNoFile) {
  FakeSystem system;
  system.consoleThere = false;
  EXPECT_EQ(run(system, {"--record", "game.cast", "--transcript", "game.txt"}), 1);
  EXPECT_EQ(system.seen.events,
            (Events{"prepare", "create game.cast", "create game.txt", "discard game.cast",
                    "discard game.txt", "err:kradox-fighter: not a terminal"}));
}

// Here consoleRefusal raises no objection, so the file is committed before openConsole fails. A
// discard therefore has to follow a commit too, not just a create.
TEST(StartUp, AConsoleRefusedOnlyWhenOpenedTakesTheNamesBackAgain) {
  FakeSystem system;
  system.consoleThere = false;
  system.consoleKnownGone = false;
  EXPECT_EQ(run(system, {"--transcript", "game.txt"}), 1);
  EXPECT_EQ(system.seen.events, (Events{"prepare", "create game.txt", "commit game.txt",
                                        "discard game.txt", "err:kradox-fighter: not a terminal"}));
}

TEST(StartUp, ARefusedFileComesBeforeTheConsoleIsTouched) {
  for (const char* refused : {"game.cast", "game.txt"}) {
    FakeSystem system;
    system.fileRefused = refused;
    EXPECT_EQ(run(system, {"--record", "game.cast", "--transcript", "game.txt"}), 2);
    Events want{"prepare"};
    // Converting one side to std::string compares the text; two const char pointers would compare
    // addresses. The recording is created first, so it needs discarding only when the transcript
    // is the one refused.
    if (refused == std::string("game.txt")) {
      want.insert(want.end(), {"create game.cast", "discard game.cast"});
    }
    want.push_back("err:kradox-fighter: '" + std::string(refused) +
                   "' exists: add --force to replace it");
    EXPECT_EQ(system.seen.events, want) << refused;
  }
}

// The recording has already been committed when the transcript's commit fails, and both are
// discarded. No "open" appears, and given stays false because no Borrowed was made. The status is
// 2, as for a refused file, not 1 as for a missing console.
TEST(StartUp, AFileThatLosesItsNameLeavesTheConsoleUntouched) {
  FakeSystem system;
  system.fileLost = "game.txt";
  EXPECT_EQ(run(system, {"--record", "game.cast", "--transcript", "game.txt"}), 2);
  EXPECT_FALSE(system.given);
  EXPECT_EQ(system.seen.events,
            (Events{"prepare", "create game.cast", "create game.txt", "commit game.cast",
                    "commit game.txt", "discard game.cast", "discard game.txt",
                    "err:kradox-fighter: the name was taken"}));
}

TEST(StartUp, AGamePlaysToItsEndAndIsRecorded) {
  FakeSystem system;
  // The secret name leads straight to the master, and peace takes no draw.
  system.platform.answer("Brudle\na\nb\n  ");
  // The name is joined to the option with an equals sign here, while other tests pass it as the
  // next argument; both forms must work.
  EXPECT_EQ(run(system, {"--record=game.cast"}), 0);
  EXPECT_TRUE(system.platform.finished());
  EXPECT_TRUE(system.given);
  // The commit comes before the open: a file's name is settled before the screen is taken over.
  EXPECT_EQ(system.seen.events, (Events{"prepare", "create game.cast", "commit game.cast", "open",
                                        "finish game.cast"}));
  // Indexing the map makes an empty entry for a file that was not written, so a missing recording
  // fails the checks below and does not throw.
  const std::string& recording = system.seen.files["game.cast"];
  EXPECT_TRUE(recording.starts_with("{\"version\": 2, \"width\": 80, \"height\": 25"))
      << recording.substr(0, 80);
  EXPECT_NE(recording.find("\"TERM\": \"xterm\""), std::string::npos);
}

// The transcript's file: what the game said, each line as it was said, the
// reply as it was submitted, whatever the screen shows and with a recording
// or not.
TEST(StartUp, TheTranscriptIsWhatTheGameSaidAsPlainLines) {
  // Runs once with the full screen and once with the screen reader's lines; the events and the
  // transcript checks are the same for both.
  for (const bool lines : {false, true}) {
    FakeSystem system;
    // Typed, then one letter taken back: the file holds the name as sent.
    system.platform.answer("Brudlex");
    system.platform.answerKeys({console::KeyPress::of(console::Key::Backspace)});
    system.platform.answer("\na\nb\n  ");
    // The transcript is named first, yet the expected events create the recording first: the order
    // is fixed by the start-up, not by the arguments.
    std::vector<std::string_view> args{"--transcript", "game.txt", "--record", "game.cast"};
    if (lines) {
      args.push_back("--screen-reader");
    }
    EXPECT_EQ(run(system, args), 0);
    EXPECT_EQ(system.seen.events,
              (Events{"prepare", "create game.cast", "create game.txt", "commit game.cast",
                      "commit game.txt", "open", "finish game.cast", "finish game.txt"}));
    const std::string& text = system.seen.files["game.txt"];
    EXPECT_NE(text.find("WHAT IS YOUR NAME STRANGER?\n?\nBrudle\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
    for (const char c : text) {
      // Lets through line ends and bytes from 0x20 up, so an escape byte (0x1B) fails. The cast
      // matters where char is signed: a byte of 0x80 or more would otherwise be negative and fail
      // too.
      ASSERT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
    }
    // A picture is said as its description in brackets, on a line of its
    // own; with the screen reader's lines, the recording holds it too.
    const std::size_t picture = text.find("\n[");
    ASSERT_NE(picture, std::string::npos) << text;
    // Takes the line after the found line end, without its own. In "A\n[B]\nC", picture is 1 and
    // the next line end is at 5, so 5 - 1 - 1 = 3 characters give "[B]".
    const std::string description =
        text.substr(picture + 1, text.find('\n', picture + 1) - picture - 1);
    EXPECT_TRUE(description.ends_with("]")) << description;
    // An equality, so it also demands that the full-screen recording does not hold the
    // description.
    EXPECT_EQ(system.seen.files["game.cast"].find(description) != std::string::npos, lines);
  }
}

}  // namespace
}  // namespace kradox::cli
