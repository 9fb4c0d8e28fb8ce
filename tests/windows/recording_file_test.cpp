// The recording's Win32 file, on the file system wine gives the tests: made
// under its name without --force, renamed over an old one with it only when
// the game starts, and Windows' devices refused.
#include "windows/recording_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kradox::windows {
namespace {

// Gives each test an empty folder of its own, so the tests can reuse names such as old.cast and
// count() sees only what the test itself made.
class RecordingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    wchar_t dir[MAX_PATH] = {};
    GetTempFileNameW(base, L"krx", 0, dir);
    // With 0 as its number, GetTempFileNameW picks a free name and creates an empty file under it.
    // That file has to go before a folder can take the name.
    DeleteFileW(dir);
    CreateDirectoryW(dir, nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW((dir_ + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // The pattern also finds "." and "..", where DeleteFileW just fails. The files must go
        // first because RemoveDirectoryW takes only an empty folder.
        DeleteFileW((dir_ + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(h, &found));
      FindClose(h);
    }
    RemoveDirectoryW(dir_.c_str());
  }
  // Each wide character becomes one char, which keeps the path intact while the folder's name is
  // ASCII. An empty name gives the folder itself with a backslash at the end.
  std::string path(const char* name) const {
    std::string p(dir_.begin(), dir_.end());
    return p + "\\" + name;
  }
  static std::string contents(const std::string& p) {
    // Binary, so that line ends are compared as they stand in the file, with no \r\n turned into
    // \n.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool exists(const std::string& p) {
    return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  static void write(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  // The files in the folder, however named.
  int count() const {
    int n = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW((dir_ + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        // Skips folders, and with them the "." and ".." entries.
        n += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
      } while (FindNextFileW(h, &found));
      FindClose(h);
    }
    return n;
  }

  std::wstring dir_;
};

TEST_F(RecordingFileTest, ANewFileHoldsTheHeaderAndEveryLine) {
  std::string why;
  // The order for a whole recording: create takes the header, commit marks the start of the game,
  // append adds lines and finish ends it.
  auto f = RecordingFile::create(path("game.cast"), false, "{\"version\": 2}\n", why);
  ASSERT_TRUE(f) << why;
  ASSERT_TRUE(f->commit(why)) << why;
  EXPECT_TRUE(f->append("[0.5, \"o\", \"x\"]\n"));
  EXPECT_TRUE(f->finish());
  EXPECT_EQ(contents(path("game.cast")), "{\"version\": 2}\n[0.5, \"o\", \"x\"]\n");
}

TEST_F(RecordingFileTest, AnExistingFileIsKeptWithoutForce) {
  write(path("old.cast"), "old");
  std::string why;
  EXPECT_FALSE(RecordingFile::create(path("old.cast"), false, "new", why));
  EXPECT_NE(why.find("the file exists (add --force to replace it)"), std::string::npos) << why;
  EXPECT_EQ(contents(path("old.cast")), "old");
}

TEST_F(RecordingFileTest, ForceReplacesTheOldFileOnlyWhenTheGameStarts) {
  write(path("old.cast"), "old");
  std::string why;
  auto f = RecordingFile::create(path("old.cast"), true, "new\n", why);
  ASSERT_TRUE(f) << why;
  // After create the old text is still there, and only commit puts the new file in its place.
  EXPECT_EQ(contents(path("old.cast")), "old");
  ASSERT_TRUE(f->commit(why)) << why;
  EXPECT_TRUE(f->append("line\n"));
  EXPECT_TRUE(f->finish());
  EXPECT_EQ(contents(path("old.cast")), "new\nline\n");
  EXPECT_EQ(count(), 1);  // nothing left beside it
}

TEST_F(RecordingFileTest, AGameThatNeverStartsLeavesNothingAndTheOldFileAsItWas) {
  write(path("old.cast"), "old");
  std::string why;
  auto forced = RecordingFile::create(path("old.cast"), true, "new", why);
  ASSERT_TRUE(forced) << why;
  // Discard stands here instead of commit: with force the old file was not yet touched, without it
  // the new file already had its name and must be removed.
  forced->discard();
  EXPECT_EQ(contents(path("old.cast")), "old");
  auto fresh = RecordingFile::create(path("fresh.cast"), false, "new", why);
  ASSERT_TRUE(fresh) << why;
  fresh->discard();
  EXPECT_FALSE(exists(path("fresh.cast")));
  EXPECT_EQ(count(), 1);
}

// The first recording is committed but not finished when the second asks for the same name, so
// even force is refused. The text at the end shows that the second wrote nothing.
TEST_F(RecordingFileTest, TheFileAnotherGameRecordsInIsRefused) {
  std::string why;
  auto first = RecordingFile::create(path("game.cast"), false, "first", why);
  ASSERT_TRUE(first) << why;
  ASSERT_TRUE(first->commit(why));
  EXPECT_FALSE(RecordingFile::create(path("game.cast"), true, "second", why));
  EXPECT_NE(why.find("another game is recording in it"), std::string::npos) << why;
  EXPECT_TRUE(first->finish());
  EXPECT_EQ(contents(path("game.cast")), "first");
}

// Force makes no difference to a device, and a device name counts inside a real folder and with an
// extension too, as nul.cast shows. The last case names the test's own folder.
TEST_F(RecordingFileTest, DevicesAndFoldersAreRefused) {
  const struct {
    std::string name;
    bool replace;
    const char* why;
  } cases[] = {
      {"CON", false, "it is a device, not a file"},
      {"CONOUT$", true, "it is a device, not a file"},
      {path("nul.cast"), true, "it is a device, not a file"},
      {"\\\\.\\pipe\\kradox", false, "it is a device, not a file"},
      {path(""), true, "it is a folder"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(RecordingFile::create(c.name, c.replace, "x", why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

}  // namespace
}  // namespace kradox::windows
