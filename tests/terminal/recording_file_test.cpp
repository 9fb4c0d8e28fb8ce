#include "terminal/recording_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kradox::terminal {
namespace {

namespace fs = std::filesystem;

class RecordingFileTest : public ::testing::Test {
 protected:
  RecordingFileTest() {
    dir = fs::temp_directory_path() / ("kradox-recording-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~RecordingFileTest() override { fs::remove_all(dir); }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  fs::path dir;
  std::string whyNot;
};

TEST_F(RecordingFileTest, ANewFileGetsTheHeaderThenEachLineAsAppended) {
  const fs::path p = dir / "game.cast";
  auto file = RecordingFile::create(p, false, "head\n", whyNot);
  ASSERT_TRUE(file) << whyNot;
  EXPECT_EQ(contents(p), "head\n");
  EXPECT_TRUE(file->append("one\n"));
  // Written at once, not when the file is closed.
  EXPECT_EQ(contents(p), "head\none\n");
  EXPECT_TRUE(file->failure().empty());
}

TEST_F(RecordingFileTest, AnExistingFileIsKeptUnlessReplacingIsAsked) {
  const fs::path p = dir / "old.cast";
  writeFile(p, "keep me\n");
  EXPECT_FALSE(RecordingFile::create(p, false, "head\n", whyNot));
  EXPECT_EQ(whyNot,
            "cannot record in '" + p.string() + "': the file exists (add --force to replace it)");
  EXPECT_EQ(contents(p), "keep me\n");

  auto file = RecordingFile::create(p, true, "head\n", whyNot);
  ASSERT_TRUE(file) << whyNot;
  EXPECT_EQ(contents(p), "head\n");
}

TEST_F(RecordingFileTest, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
  struct Case {
    fs::path path;
    bool replace;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "missing" / "game.cast", false, "No such file or directory"},
      {dir, false, "Is a directory"},
      {dir, true, "Is a directory"},
      {"/dev/full", true, "No space left on device"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(RecordingFile::create(c.path, c.replace, "head\n", whyNot)) << c.path;
    EXPECT_EQ(whyNot, "cannot record in '" + c.path.string() + "': " + c.reason);
  }
  EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(RecordingFileTest, DiscardRemovesOnlyAFileItCreated) {
  const fs::path made = dir / "new.cast";
  RecordingFile::create(made, false, "head\n", whyNot)->discard();
  EXPECT_FALSE(fs::exists(made));

  const fs::path replaced = dir / "old.cast";
  writeFile(replaced, "old\n");
  RecordingFile::create(replaced, true, "head\n", whyNot)->discard();
  EXPECT_TRUE(fs::exists(replaced));
}

}  // namespace
}  // namespace kradox::terminal
