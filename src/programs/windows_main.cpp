/*
 * Keeps the argument strings alive in `arguments` while startUp reads views of them, and exits
 * with its result.
 */
#include <string_view>
#include <vector>

#include "cli/start_up.h"
#include "windows/windows_system.h"

int main() {
  const std::vector<std::string> arguments = kradox::windows::commandLineArguments();
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  kradox::windows::WindowsSystem system;
  return kradox::cli::startUp(args, system);
}
