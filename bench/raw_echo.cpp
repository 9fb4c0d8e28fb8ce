// The floor of a key's round trip through a pty on this machine: a program
// that puts its terminal in raw mode and writes back every byte it reads at
// once. latency_bench.py times it beside the game.
#include <termios.h>
#include <unistd.h>

#include <cstddef>

int main() {
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    ::cfmakeraw(&modes);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0 || ::write(STDOUT_FILENO, buf, static_cast<std::size_t>(n)) != n) {
      return 0;
    }
  }
}
