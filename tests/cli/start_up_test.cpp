#include "cli/start_up.h"

#include <gtest/gtest.h>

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
  explicit Borrowed(console::VirtualPlatform& inner, bool& given) : inner_(inner), given_(given) {}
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

// What a system saw of the start-up: every line and event in order.
struct Seen {
  std::vector<std::string> events;
  std::string recording;
};

class FakeFile final : public GameFile {
 public:
  FakeFile(Seen& seen, bool commits) : seen_(seen), commits_(commits) {}
  bool commit(std::string& whyNot) override {
    seen_.events.push_back("commit");
    if (!commits_) {
      whyNot = "the name was taken";
    }
    return commits_;
  }
  bool append(std::string_view line) override {
    seen_.recording += line;
    return true;
  }
  bool finish() override {
    seen_.events.push_back("finish");
    return true;
  }
  void discard() override { seen_.events.push_back("discard"); }
  std::string failure() const override { return {}; }

 private:
  Seen& seen_;
  bool commits_;
};

class FakeSystem final : public System {
 public:
  bool outWorks = true;
  bool consoleThere = true;
  bool fileRefused = false;
  bool fileCommits = true;
  console::VirtualPlatform platform;
  Seen seen;

  bool writeOut(std::string_view text, std::string& whyNot) override {
    if (!outWorks) {
      whyNot = "Bad file descriptor";
      return false;
    }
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
    if (fileRefused) {
      whyNot = "'" + path + "' exists: add --force to replace it";
      return nullptr;
    }
    seen.events.push_back("create");
    seen.recording += header;
    return std::make_unique<FakeFile>(seen, fileCommits);
  }
  std::unique_ptr<console::Platform> openConsole(bool, std::string& whyNot) override {
    if (!consoleThere) {
      whyNot = "not a terminal";
      return nullptr;
    }
    seen.events.push_back("open");
    return std::make_unique<Borrowed>(platform, given);
  }
  std::int64_t unixSeconds() override { return 1700000000; }
  std::string terminalType() override { return "xterm"; }

  bool given = false;  // the console has been given back
};

int run(FakeSystem& system, std::vector<std::string_view> args) {
  return startUp(args, system);
}

TEST(StartUp, HelpAndVersionTouchNothingElse) {
  FakeSystem help;
  EXPECT_EQ(run(help, {"--help"}), 0);
  const std::string usage = usageText();
  EXPECT_EQ(help.seen.events, std::vector<std::string>{"out:" + usage.substr(0, usage.find('\n'))});
  FakeSystem version;
  EXPECT_EQ(run(version, {"--version"}), 0);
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
  EXPECT_EQ(run(system, {"--colour\x1b"}), 2);
  EXPECT_EQ(system.seen.events,
            (std::vector<std::string>{"prepare", "err:kradox-fighter: unknown option '--colour\\e'",
                                      "err:Try 'kradox-fighter --help'."}));
}

TEST(StartUp, NoConsoleIsStatusOneAndLeavesNoRecording) {
  FakeSystem system;
  system.consoleThere = false;
  EXPECT_EQ(run(system, {"--record", "game.cast"}), 1);
  EXPECT_EQ(system.seen.events, (std::vector<std::string>{"prepare", "create", "discard",
                                                          "err:kradox-fighter: not a terminal"}));
}

TEST(StartUp, RefusedRecordingComesBeforeTheConsoleIsTouched) {
  FakeSystem system;
  system.fileRefused = true;
  EXPECT_EQ(run(system, {"--record", "game.cast"}), 2);
  EXPECT_EQ(system.seen.events,
            (std::vector<std::string>{
                "prepare", "err:kradox-fighter: 'game.cast' exists: add --force to replace it"}));
}

TEST(StartUp, RecordingThatLosesItsNameGivesTheConsoleBackFirst) {
  FakeSystem system;
  system.fileCommits = false;
  EXPECT_EQ(run(system, {"--record", "game.cast"}), 2);
  EXPECT_TRUE(system.given);
  EXPECT_EQ(system.seen.events,
            (std::vector<std::string>{"prepare", "create", "open", "commit", "discard",
                                      "err:kradox-fighter: the name was taken"}));
}

TEST(StartUp, AGamePlaysToItsEndAndIsRecorded) {
  FakeSystem system;
  // The secret name leads straight to the master, and peace takes no draw.
  system.platform.answer("Brudle\na\nb\n  ");
  EXPECT_EQ(run(system, {"--record=game.cast"}), 0);
  EXPECT_TRUE(system.platform.finished());
  EXPECT_TRUE(system.given);
  EXPECT_EQ(system.seen.events,
            (std::vector<std::string>{"prepare", "create", "open", "commit", "finish"}));
  EXPECT_TRUE(system.seen.recording.starts_with("{\"version\": 2, \"width\": 80, \"height\": 25"))
      << system.seen.recording.substr(0, 80);
  EXPECT_NE(system.seen.recording.find("\"TERM\": \"xterm\""), std::string::npos);
}

}  // namespace
}  // namespace kradox::cli
