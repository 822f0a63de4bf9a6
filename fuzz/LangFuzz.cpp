// Feeds arbitrary bytes to the language-file loader.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/lang/Lang.hpp"
#include "platform/Log.hpp"

// Each input overwrites one temporary file, named by process id so that parallel runs don't
// collide, and a fresh Lang loads it and answers two lookups.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::setLogSink([](std::string_view) {});
  static const auto file = std::filesystem::temp_directory_path() /
                           ("ombrisk-fuzz-lang-" + std::to_string(::getpid()) + ".xml");
  // The temporary stream closes at the semicolon, so the bytes are written before load().
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  zandrel::lang::Lang lang;
  std::string error;
  lang.load(file, &error);
  lang.getLang("Duzevivaz-help");
  lang.getLang("");
  return 0;
}
