// Which recording names are Windows' devices rather than files.
#include "windows/device_names.h"

#include <gtest/gtest.h>

namespace kradox::windows {
namespace {

TEST(DeviceNames, TheConsoleAndTheOtherDevicesAreNoFiles) {
  const struct {
    const char* path;
    bool device;
  } cases[] = {
      {"CON", true},
      {"con", true},
      {"CONIN$", true},
      {"conout$", true},
      {"C:\\games\\CONOUT$", true},
      {"NUL", true},
      {"nul.txt", true},
      {"NUL ", true},
      {"aux.cast", true},
      {"prn", true},
      {"COM1", true},
      {"lpt9.cast", true},
      {"COM\xC2\xB9", true},
      {".\\sub\\CON.cast", true},
      {"d:/recordings/con", true},
      {"C:con", true},
      {"\\\\.\\pipe\\game", true},
      {"//./COM3", true},
      {"game.cast", false},
      {"console.cast", false},
      {"COM0", false},
      {"COM10", false},
      {"LPT", false},
      {"nullable", false},
      {"C:\\con\\game.cast", false},
      {"\\\\?\\C:\\games\\game.cast", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isDeviceName(c.path), c.device) << c.path;
  }
}

}  // namespace
}  // namespace kradox::windows
