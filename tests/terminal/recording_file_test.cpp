/*
 * Runs RecordingFile against real files, links, FIFOs, pipes and devices, following a recording
 * through its life. create checks the target and may refuse it, commit takes the name, append adds
 * lines, and finish or discard ends the recording. Refusals by create and commit arrive as a full
 * sentence in the string passed to them, while trouble during recording is read from failure().
 * The file tests compare what the directory holds before and after commit, and the pipe tests vary
 * how the reader behaves.
 */
#include "terminal/recording_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kradox::terminal {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a fresh fixture for each test, so the directory is made before and removed
// after every one. Several tests count its entries or expect it empty, so nothing may survive from
// the test before.
class RecordingFileTest : public ::testing::Test {
 protected:
  RecordingFileTest() {
    // The process id keeps test programs running at the same time out of each other's directories.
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

  // Builds the whole expected sentence, so the tests pin the exact wording and the path as it was
  // given to create.
  std::string refusal(const fs::path& p, const std::string& why) {
    return "cannot record in '" + p.string() + "': " + why;
  }

  fs::path dir;
  std::string whyNot;
};

// A pipe whose write end is held open by the test, named as a shell's
// >(command) names it.
struct Pipe {
  // Only the read end is made non-blocking, so readAll can return when the pipe is empty instead
  // of waiting for more.
  Pipe() {
    EXPECT_EQ(::pipe(fds), 0);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    for (const int fd : fds) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }
  // The number means something only inside this process and while fds[1] is open, so the Pipe must
  // outlive any use of the name.
  std::string name() const { return "/proc/self/fd/" + std::to_string(fds[1]); }
  // Takes what the pipe holds at this moment. An empty pipe gives -1 and a closed write end gives
  // 0, and both end the loop, so callers that want a whole stream must call again and add up the
  // pieces.
  std::string readAll() {
    std::string out;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void closeReader() {
    ::close(fds[0]);
    // Stops the destructor from closing the same number again, which by then could belong to
    // another descriptor.
    fds[0] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST_F(RecordingFileTest, ANewFileTakesItsNameWhenTheGameStarts) {
  const fs::path p = dir / "game.cast";
  auto file = RecordingFile::create(p, false, "head\n", whyNot);
  ASSERT_TRUE(file) << whyNot;
  EXPECT_FALSE(fs::exists(p)) << "named before the game started";
  ASSERT_TRUE(file->commit(whyNot)) << whyNot;
  EXPECT_EQ(contents(p), "head\n");
  EXPECT_TRUE(file->append("one\n"));
  // Written at once, not when the file is closed.
  EXPECT_EQ(contents(p), "head\none\n");
  EXPECT_TRUE(file->finish(100, 100));
  EXPECT_TRUE(file->failure().empty());
}

TEST_F(RecordingFileTest, AGameThatNeverStartsLeavesNothing) {
  const fs::path p = dir / "new.cast";
  RecordingFile::create(p, false, "head\n", whyNot)->discard();
  EXPECT_FALSE(fs::exists(p));
  // is_empty counts names that begin with a dot too, so a leftover hidden file fails this check.
  EXPECT_TRUE(fs::is_empty(dir)) << "a hidden file was left behind";
}

TEST_F(RecordingFileTest, AnExistingNameIsRefusedWithoutForce) {
  writeFile(dir / "target", "keep me\n");
  fs::create_symlink(dir / "target", dir / "link");
  // fs::exists follows links and would report this name as absent, so the refusal expected below
  // has to come from looking at the link itself.
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"target", "link", "dangling", "fifo"}) {
    const fs::path p = dir / name;
    EXPECT_FALSE(RecordingFile::create(p, false, "head\n", whyNot)) << name;
    // The advice differs because force does: a FIFO is written into, while any other name here
    // would be replaced.
    EXPECT_EQ(whyNot, refusal(p, name == std::string("fifo")
                                     ? "it exists (add --force to write into it)"
                                     : "the file exists (add --force to replace it)"));
  }
  EXPECT_EQ(contents(dir / "target"), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST_F(RecordingFileTest, ForceReplacesTheNameOnlyWhenTheGameStarts) {
  const fs::path p = dir / "old.cast";
  writeFile(p, "keep me\n");
  auto refused = RecordingFile::create(p, true, "head\n", whyNot);
  ASSERT_TRUE(refused) << whyNot;
  EXPECT_EQ(contents(p), "keep me\n");
  refused->discard();
  EXPECT_EQ(contents(p), "keep me\n");
  // The iterator skips "." and "..", so a count of 1 means that only old.cast is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a hidden file was left";

  auto file = RecordingFile::create(p, true, "head\n", whyNot);
  ASSERT_TRUE(file) << whyNot;
  EXPECT_EQ(contents(p), "keep me\n");
  ASSERT_TRUE(file->commit(whyNot)) << whyNot;
  EXPECT_TRUE(file->append("one\n"));
  EXPECT_EQ(contents(p), "head\none\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a hidden file was left";
}

TEST_F(RecordingFileTest, ForceReplacesALinkAndNeverFollowsIt) {
  writeFile(dir / "target", "keep me\n");
  for (const char* name : {"link", "dangling"}) {
    const fs::path p = dir / name;
    fs::create_symlink(dir / (name == std::string("link") ? "target" : "nowhere"), p);
    auto file = RecordingFile::create(p, true, "head\n", whyNot);
    ASSERT_TRUE(file) << whyNot;
    ASSERT_TRUE(file->commit(whyNot)) << whyNot;
    EXPECT_FALSE(fs::is_symlink(p)) << name;
    EXPECT_EQ(contents(p), "head\n");
  }
  // Writing through the links would have changed target or created nowhere, so these two checks
  // show that only the link names were replaced.
  EXPECT_EQ(contents(dir / "target"), "keep me\n");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(RecordingFileTest, AFileAnotherGameRecordsInIsRefused) {
  const fs::path p = dir / "game.cast";
  auto first = RecordingFile::create(p, false, "head\n", whyNot);
  ASSERT_TRUE(first && first->commit(whyNot)) << whyNot;
  // With the first recording still open, create already refuses, even with force. The case after
  // this one reaches the same refusal only at commit.
  EXPECT_FALSE(RecordingFile::create(p, true, "head\n", whyNot));
  EXPECT_EQ(whyNot, refusal(p, "another game is recording in it"));

  // Started while the first was not yet recording: refused when it starts.
  const fs::path q = dir / "other.cast";
  writeFile(q, "old\n");
  // Both creates succeed because neither game has committed yet. The order of the commits decides,
  // not that of the creates: early is created second but commits first and wins.
  auto late = RecordingFile::create(q, true, "late\n", whyNot);
  auto early = RecordingFile::create(q, true, "early\n", whyNot);
  ASSERT_TRUE(late && early) << whyNot;
  ASSERT_TRUE(early->commit(whyNot)) << whyNot;
  EXPECT_FALSE(late->commit(whyNot));
  EXPECT_EQ(whyNot, refusal(q, "another game is recording in it"));
  late->discard();
  EXPECT_EQ(contents(q), "early\n");

  // Once the first game has ended, the file may be replaced.
  first.reset();
  // The first recording was only destroyed, with neither finish nor discard, so destruction alone
  // must give up its hold on the file.
  auto next = RecordingFile::create(p, true, "next\n", whyNot);
  ASSERT_TRUE(next && next->commit(whyNot)) << whyNot;
  EXPECT_EQ(contents(p), "next\n");
}

TEST_F(RecordingFileTest, ANameTakenByAnotherGameMeanwhileIsSaidSoWithOrWithoutForce) {
  const fs::path p = dir / "game.cast";
  for (const bool replace : {true, false}) {
    auto first = RecordingFile::create(p, true, "first\n", whyNot);
    // The name is free when both are created, so even without force this one gets past create.
    // When its commit then fails, the reason must be the other game, not merely that the file
    // exists.
    auto second = RecordingFile::create(p, replace, "second\n", whyNot);
    ASSERT_TRUE(first && second) << whyNot;
    ASSERT_TRUE(first->commit(whyNot)) << whyNot;
    EXPECT_FALSE(second->commit(whyNot));
    EXPECT_EQ(whyNot, refusal(p, "another game is recording in it")) << replace;
    second->discard();
    EXPECT_EQ(contents(p), "first\n");
    first.reset();
    // The next round creates without force, which would be refused at once if the name were still
    // there.
    fs::remove(p);
  }
}

// Many games started at once on one name, each with --force: exactly one
// records, and the others are told another game does. Each game is a
// process of its own, as games are (a thread's descriptors would be its
// fellows').
TEST_F(RecordingFileTest, OfManyGamesStartedAtOnceOnOneNameExactlyOneRecords) {
  const fs::path p = dir / "game.cast";
  writeFile(p, "old\n");
  constexpr int kGames = 24;
  // No byte is ever written to go or end. Children block reading them, and closing the last write
  // end wakes them all together with end of file. said carries the children's result lines back.
  int go[2];
  int said[2];
  int end[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(said), 0);
  ASSERT_EQ(::pipe(end), 0);
  std::vector<pid_t> games;
  for (int i = 0; i < kGames; ++i) {
    // Children leave through _exit, which skips destructors. Otherwise a child's fixture would
    // delete the directory the others are using.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Only the parent holds the write ends it closes to say go and end.
      ::close(go[1]);
      ::close(end[1]);
      ::close(said[0]);
      char byte;
      // Returns 0 once no process holds go's write end. Each child inherits a copy and closes it
      // first, so none can pass here before the parent has forked them all and closed its own.
      [[maybe_unused]] const ssize_t gone = ::read(go[0], &byte, 1);
      std::string why;
      auto file = RecordingFile::create(p, true, std::to_string(i) + "\n", why);
      // A loser may be refused at either step, and why then holds the reason from whichever step
      // failed.
      const bool committed = file && file->commit(why);
      // One line a game: "+" for the one that records, else "-" and why.
      const std::string line = (committed ? "+" : "-" + why) + "\n";
      // The line goes out in one write, and pipe writes of up to PIPE_BUF bytes are atomic, so
      // lines of different games do not mix.
      [[maybe_unused]] const ssize_t put = ::write(said[1], line.data(), line.size());
      // The recording stays open until every game has said its line.
      [[maybe_unused]] const ssize_t over = ::read(end[0], &byte, 1);
      ::_exit(0);
    }
    games.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // every game goes at once
  ::close(said[1]);
  std::string lines;
  char buf[4096];
  ssize_t n = 0;
  // One read may bring several lines, so newlines are counted rather than reads. End of file also
  // stops the loop, should a child die without reporting.
  while (std::count(lines.begin(), lines.end(), '\n') < kGames &&
         (n = ::read(said[0], buf, sizeof buf)) > 0) {
    lines.append(buf, static_cast<std::size_t>(n));
  }
  ::close(end[1]);
  // The children are blocked on end until its write end closes, so that close must come before
  // this wait or neither side would move.
  for (const pid_t pid : games) {
    ::waitpid(pid, nullptr, 0);
  }
  ::close(said[0]);
  ::close(end[0]);
  std::istringstream in(lines);
  int recording = 0;
  int refused = 0;
  for (std::string line; std::getline(in, line);) {
    if (line == "+") {
      ++recording;
    } else {
      ++refused;
      EXPECT_EQ(line, "-" + refusal(p, "another game is recording in it"));
    }
  }
  EXPECT_EQ(recording, 1);
  EXPECT_EQ(refused, kGames - 1);
  const std::string written = contents(p);
  // The header is the game's number and a newline, from "0\n" to "23\n", so one header alone is 2
  // or 3 bytes. Two games' headers together would be at least 4.
  EXPECT_TRUE(written.size() >= 2 && written.size() <= 3 && written.back() == '\n')
      << "not one game's header alone: " << written;
  // Losers never call discard and their destructors do not run, so a refused create or commit must
  // leave no extra name by itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a hidden file was left";
}

// Every name that may be made may be replaced: the hidden name beside it
// fits the longest.
TEST_F(RecordingFileTest, ForceWorksOnTheLongestNames) {
  // 255 bytes is the usual Linux limit for one name. A hidden name made by adding even one byte to
  // the longest would not fit.
  for (const std::size_t length : {240u, 250u, 255u}) {
    const fs::path p = dir / std::string(length, 'n');
    // The first round's recording is destroyed at the end of its pass, so the second finds the
    // file present but no longer held.
    for (const bool exists : {false, true}) {
      if (exists) {
        writeFile(p, "old\n");
      }
      auto file = RecordingFile::create(p, true, "head\n", whyNot);
      ASSERT_TRUE(file && file->commit(whyNot)) << length << ": " << whyNot;
      EXPECT_EQ(contents(p), "head\n") << length;
      EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a hidden file was left";
    }
    fs::remove(p);
  }
}

TEST_F(RecordingFileTest, TheReplacedFileKeepsItsModeAndOwner) {
  const fs::path p = dir / "game.cast";
  // A newly made file loses the bits in the umask: under 022, 0666 would become 0644. Keeping 0666
  // therefore takes more than asking for it when the file is opened.
  for (const mode_t mode : {0600, 0640, 0666}) {
    writeFile(p, "old\n");
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    // Where the player may give a file away (root may), it keeps its owner.
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
    auto file = RecordingFile::create(p, true, "head\n", whyNot);
    ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions together with setuid, setgid and
    // sticky.
    EXPECT_EQ(st.st_mode & 07777, mode);
    if (root) {
      EXPECT_EQ(st.st_uid, 65534u);
      EXPECT_EQ(st.st_gid, 65534u);
    }
  }
}

TEST_F(RecordingFileTest, AGameThatStopsAfterTakingTheNameTakesItBack) {
  const fs::path p = dir / "game.txt";
  // No header: a transcript's file starts empty.
  auto file = RecordingFile::create(p, false, "", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  EXPECT_TRUE(fs::exists(p));
  EXPECT_EQ(contents(p), "");
  file->discard();
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RecordingFileTest, LinesGoToTheEndOfAFileCutMeanwhile) {
  const fs::path p = dir / "game.cast";
  auto file = RecordingFile::create(p, false, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  ASSERT_TRUE(file->append("one\n"));
  // Nine bytes had been written, "head\n" and "one\n". A writer that kept its own offset would put
  // the next line at byte 9, behind nine zero bytes; append mode puts it at the new end, byte 0.
  fs::resize_file(p, 0);
  ASSERT_TRUE(file->append("two\n"));
  EXPECT_EQ(contents(p), "two\n") << "not written in append mode";
}

TEST_F(RecordingFileTest, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool replace;
    std::string reason;
  };
  // Every case must fail in create, before a game starts. /dev/full opens normally and fails only
  // on writing, so create has to try a write there. The terminal's reason comes before the one
  // about an existing name, as the case without force shows.
  const Case cases[] = {
      {dir / "missing" / "game.cast", false, "No such file or directory"},
      {dir / "missing" / "game.cast", true, "No such file or directory"},
      {dir, false, "Is a directory"},
      {dir, true, "Is a directory"},
      {dir.string() + "/", true, "Is a directory"},
      {"/dev/full", true, "No space left on device"},
      {dir / "fifo", true, "nothing reads the FIFO"},
      // The game's own terminal, whichever it is.
      {"/dev/tty", true, "it is the game's own terminal"},
      {"/dev/tty", false, "it is the game's own terminal"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(RecordingFile::create(c.path, c.replace, "head\n", whyNot)) << c.path;
    EXPECT_EQ(whyNot, refusal(c.path, c.reason));
  }
  EXPECT_TRUE(fs::exists("/dev/full"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST_F(RecordingFileTest, AFifoOrADeviceIsWrittenIntoNeverReplaced) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // O_NONBLOCK lets this open return although nobody writes yet. The reader must be there before
  // create, which refuses a FIFO that nothing reads.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto file = RecordingFile::create(fifo, true, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  EXPECT_TRUE(file->append("one\n"));
  char buf[64];
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(::read(reader, buf, sizeof buf))),
            "head\none\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  ::close(reader);

  // Two games may both record into /dev/null.
  auto a = RecordingFile::create("/dev/null", true, "head\n", whyNot);
  // The rule of one game per file does not hold for this device: both recordings are open and
  // committed at once.
  auto b = RecordingFile::create("/dev/null", true, "head\n", whyNot);
  ASSERT_TRUE(a && b && a->commit(whyNot) && b->commit(whyNot)) << whyNot;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(RecordingFileTest, AReaderGoneStopsTheRecordingAndNothingElse) {
  // SIGPIPE's default would end this test program.
  Pipe pipe;
  auto file = RecordingFile::create(pipe.name(), true, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  EXPECT_TRUE(file->append("one\n"));
  EXPECT_EQ(pipe.readAll(), "head\none\n");
  pipe.closeReader();
  EXPECT_FALSE(file->append("two\n"));
  EXPECT_EQ(file->failure(), "Broken pipe");
  // A failure is final: later appends and finish report false too.
  EXPECT_FALSE(file->append("three\n"));
  EXPECT_FALSE(file->finish(100, 100));
  sigset_t pending;
  ::sigpending(&pending);
  // A write that blocked SIGPIPE and left it pending would only put off the signal until it was
  // unblocked, so none may be waiting.
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// Lines of `size` bytes, numbered, each ending in a line end.
std::string numbered(int i, std::size_t size) {
  std::string line = std::to_string(i) + " ";
  // One byte is kept for the line end: numbered(7, 1000) is "7 ", 997 times x and a newline. size
  // must leave room for the number and its blank, or resize would cut them.
  line.resize(size - 1, 'x');
  return line + "\n";
}

TEST_F(RecordingFileTest, AStalledReaderIsNeverWaitedForAndItsBacklogIsBounded) {
  Pipe pipe;
  auto file = RecordingFile::create(pipe.name(), true, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  const std::size_t size = 1000;
  int appended = 0;
  const auto start = std::chrono::steady_clock::now();
  while (file->append(numbered(appended, size))) {
    ++appended;
    // Ends the test if append never refuses: 10,000 lines are about 10 MB, far beyond the limit.
    ASSERT_LT(appended, 10'000) << "never stopped";
  }
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(5)) << "a write waited for the reader";
  EXPECT_EQ(file->failure(), "its reader fell more than 1 MiB behind");
  // More than the limit was taken (the pipe holds some), but not much more.
  EXPECT_GT(static_cast<std::size_t>(appended) * size, RecordingFile::kBacklogLimit);
  // The extra 1 MiB leaves room for what the pipe itself holds, 64 KiB by default on Linux.
  EXPECT_LT(static_cast<std::size_t>(appended) * size, RecordingFile::kBacklogLimit + (1 << 20));

  // The reader comes back: it gets whole lines only, in order.
  std::thread reader([&] {
    std::string got;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 100; ++i) {
      got += pipe.readAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got.starts_with("head\n"));
    // 5 is the length of "head\n". What follows must be a multiple of 1000 bytes, so a line the
    // pipe had taken only in part when recording stopped must still be completed.
    ASSERT_EQ((got.size() - 5) % size, 0u) << "a line was cut";
    for (std::size_t at = 5, i = 0; at < got.size(); at += size, ++i) {
      ASSERT_EQ(got.substr(at, size), numbered(static_cast<int>(i), size));
    }
  });
  // Runs while the thread drains the pipe, and still returns false because lines were refused
  // earlier.
  EXPECT_FALSE(file->finish(1000, 3000));
  reader.join();
}

TEST_F(RecordingFileTest, ABacklogIsWrittenAsTheReaderDrainsIt) {
  Pipe pipe;
  auto file = RecordingFile::create(pipe.name(), true, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  std::string want = "head\n";
  std::string got;
  // Three rounds: the pipe fills, then the reader takes some.
  int i = 0;
  for (int round = 0; round < 3; ++round) {
    // 300,000 bytes a round overfill a default pipe, so the rest waits in the backlog. All three
    // rounds make 900,005 bytes, under 1 MiB, so no append may fail even if the reader takes very
    // little.
    for (int k = 0; k < 300; ++k, ++i) {
      want += numbered(i, 1000);
      ASSERT_TRUE(file->append(numbered(i, 1000))) << file->failure();
    }
    got += pipe.readAll();
  }
  // got is shared without a lock: the main thread leaves it alone from here until join.
  std::thread reader([&] {
    for (int k = 0; k < 200 && got.size() < want.size(); ++k) {
      got += pipe.readAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_TRUE(file->finish(1000, 5000)) << file->failure();
  reader.join();
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the lines came out of order";
}

TEST_F(RecordingFileTest, AtTheEndAReaderThatTakesNothingIsGivenUp) {
  Pipe pipe;
  auto file = RecordingFile::create(pipe.name(), true, "head\n", whyNot);
  ASSERT_TRUE(file && file->commit(whyNot)) << whyNot;
  int i = 0;
  // append runs before i is tested, so 201 lines go in. That is more than a default pipe holds but
  // far below the backlog limit, so finish starts with lines still waiting.
  while (file->append(numbered(i, 1000)) && i < 200) {
    ++i;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(file->finish(200, 1000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The number of bytes is left open because it depends on how much the pipe took.
  EXPECT_TRUE(file->failure().starts_with("its reader left the last "));
  EXPECT_TRUE(file->failure().ends_with(" bytes untaken"));
}

}  // namespace
}  // namespace kradox::terminal
