// Pauses and waits on the real terminal and reports, on the file descriptor
// it is given, when it began and the CPU time it used. Driven through a pty
// by pause_bench.py (the platform's pause alone, beside the game) and
// first_byte_bench.py.
//   pause_probe idle SECONDS FD    one pause that runs its course (the
//                                  screen's first flush comes with it)
//   pause_probe wait FD            one wait for a key
//   pause_probe latency COUNT FD   COUNT long pauses, each ended by a key:
//                                  "B <us>" as each begins, "E <us>" as it
//                                  ends (the steady clock, which is Linux's
//                                  CLOCK_MONOTONIC)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/generator.h"
#include "terminal/terminal_platform.h"

namespace {

long long nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

long long cpuMicros() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1'000'000LL + ru.ru_utime.tv_usec +
         ru.ru_stime.tv_usec;
}

void say(int fd, const std::string& line) {
  const std::string l = line + "\n";
  [[maybe_unused]] const ssize_t n = write(fd, l.data(), l.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kradox;
  if (argc < 3) {
    std::fputs("usage: pause_probe idle SECONDS FD | wait FD | latency COUNT FD\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  const int fd = std::atoi(argv[argc - 1]);
  std::string why;
  auto terminal = terminal::TerminalPlatform::open(why);
  if (!terminal) {
    std::fprintf(stderr, "pause_probe: %s\n", why.c_str());
    return 1;
  }
  console::Generator generator;
  console::Console con(*terminal, generator);
  con.clear();
  con.printLine("pause probe");
  if (mode == "latency") {
    // Pauses of half an hour: only a key ends them.
    constexpr std::int32_t kLongPause = 30 * 60;
    for (int i = std::atoi(argv[2]); i > 0; --i) {
      say(fd, "B " + std::to_string(nowMicros()));
      con.pause(kLongPause);
      say(fd, "E " + std::to_string(nowMicros()));
    }
    con.endProgram();
    return 0;
  }
  const long long cpu0 = cpuMicros();
  const long long wall0 = nowMicros();
  say(fd, "B " + std::to_string(wall0));
  if (mode == "idle") {
    con.pause(std::atoi(argv[2]));
  } else {
    con.waitForKey();
  }
  say(fd, "CPU " + std::to_string(cpuMicros() - cpu0) + " " + std::to_string(nowMicros() - wall0));
  con.endProgram();
  return 0;
}
