// Feeds arbitrary bytes to the save-file reader: Base64, unscrambling, JSON and the record.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/Record.hpp"
#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"

namespace {
const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    // Every input is saved and flushed to disk twice; in memory that costs little.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto d = base / ("ombrisk-fuzz-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::setLogSink([](std::string_view) {});
  // The shipped key, so that real save files make a useful seed corpus.
  static const std::string key = [] {
    std::string error;
    auto settings = zandrel::ombrisk::Settings::load("assets/settings.json", error);
    return settings ? settings->saveKey() : std::string("fallback-key");
  }();
  platform::Storage storage(folder());
  storage.write("hviuqnzafinessye", std::string_view(reinterpret_cast<const char*>(data), size));
  zandrel::ombrisk::SaveFile file(storage, key);
  zandrel::ombrisk::Record record;
  file.load(record);
  // Whatever was read must survive the readers and a save of its own.
  record.counter("totalPoints");
  record.option("music");
  record.fillDefaults();
  file.save(record);
  zandrel::ombrisk::Record again;
  file.load(again);
  if (again.toJson() != record.toJson()) __builtin_trap();
  return 0;
}
