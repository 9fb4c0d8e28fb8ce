#include "windows/device_names.h"

#include <array>
#include <cctype>
#include <string>

namespace kradox::windows {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

// The digits Windows accepts after COM and LPT: 1 to 9 and the superscripts
// ¹ ² ³ (in UTF-8).
bool portDigit(std::string_view rest) {
  if (rest.size() == 1) {
    return rest[0] >= '1' && rest[0] <= '9';
  }
  return rest == "\xc2\xb9" || rest == "\xc2\xb2" || rest == "\xc2\xb3";
}

}  // namespace

bool isDeviceName(std::string_view path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) {
    return true;
  }
  const std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The console's own names are devices whatever follows them.
  const std::string whole = upper(name);
  if (whole.starts_with("CONIN$") || whole.starts_with("CONOUT$")) {
    return true;
  }
  // "NUL.txt", "nul " and "NUL..." are all the device.
  const std::size_t end = name.find_first_of(". ");
  const std::string base = upper(name.substr(0, end));
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view device : kPlain) {
    if (base == device) {
      return true;
    }
  }
  return (base.starts_with("COM") || base.starts_with("LPT")) &&
         portDigit(std::string_view(base).substr(3));
}

}  // namespace kradox::windows
