#pragma once

#include <string>

namespace zandrel::ombrisk::screens {

// A mode's name as the menu and the debrief show it, in capitals. Mode names are plain ASCII;
// bytes of other characters are left as they are.
inline std::string modeTitle(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace zandrel::ombrisk::screens
