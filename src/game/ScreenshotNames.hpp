#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace zandrel::ombrisk {

// Where the `number`th screenshot of a run goes in `dir`, named after what it shows:
// "0007-welcome.png" ("none" when nothing is said). Makes the folder when it is missing.
inline std::string numberedShot(const std::string& dir, int number, const std::string& reason) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04d-", number);
  return (std::filesystem::path(dir) / (prefix + (reason.empty() ? "none" : reason) + ".png"))
      .string();
}

}  // namespace zandrel::ombrisk
