/*
 * Passes the arguments after the program's name to startUp and exits with its result.
 */
#include <string_view>
#include <vector>

#include "cli/start_up.h"
#include "terminal/terminal_system.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  kradox::terminal::TerminalSystem system;
  return kradox::cli::startUp(args, system);
}
