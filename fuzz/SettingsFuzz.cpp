// Feeds arbitrary bytes to the settings loader.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/Settings.hpp"

// Each input overwrites one temp file, named by process id so that parallel processes do not share
// it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto file = std::filesystem::temp_directory_path() /
                           ("ombrisk-fuzz-settings-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::string error;
  if (auto settings = zandrel::ombrisk::Settings::load(file, error)) {
    if (settings->saveKey().size() != 112) __builtin_trap();
    settings->trackingUrl();
    settings->modeIds("crescendo");
  } else if (error.empty()) {
    __builtin_trap();  // a refused file always says why
  }
  return 0;
}
