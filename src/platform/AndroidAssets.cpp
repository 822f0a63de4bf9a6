// Android build only; see AndroidAssets.hpp.
#ifdef OMBRISK_ANDROID

#include "platform/AndroidAssets.hpp"

#include <SDL.h>
#include <SDL_system.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace platform::android {

namespace fs = std::filesystem;

namespace {

constexpr const char* indexName = "ombrisk-assets.txt";
constexpr const char* indexHeader = "ombrisk-assets 1";

struct RwDeleter {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Rw = std::unique_ptr<SDL_RWops, RwDeleter>;

struct Entry {
  unsigned long long size = 0;
  std::string path;
};

// A relative path of plain components: nothing the index names may land outside the folder.
bool safePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return path.back() != '/';
}

std::optional<std::string> readPacked(const char* name) {
  Rw in(SDL_RWFromFile(name, "rb"));
  if (!in) return std::nullopt;
  std::string text;
  char chunk[4096];
  size_t read = 0;
  while ((read = SDL_RWread(in.get(), chunk, 1, sizeof chunk)) > 0) text.append(chunk, read);
  return text;
}

std::optional<std::vector<Entry>> parseIndex(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != indexHeader) return std::nullopt;
  std::vector<Entry> entries;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    Entry entry;
    std::string digest;
    if (!(fields >> entry.size >> digest)) return std::nullopt;
    std::getline(fields >> std::ws, entry.path);
    if (!safePath(entry.path)) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool copyOut(const Entry& entry, const fs::path& target) {
  Rw in(SDL_RWFromFile(entry.path.c_str(), "rb"));
  if (!in) {
    log("assets: " + entry.path + " is not in the APK: " + SDL_GetError());
    return false;
  }
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  char chunk[64 * 1024];
  unsigned long long copied = 0;
  size_t read = 0;
  while (out && (read = SDL_RWread(in.get(), chunk, 1, sizeof chunk)) > 0) {
    out.write(chunk, static_cast<std::streamsize>(read));
    copied += read;
  }
  out.close();
  if (!out || copied != entry.size) {
    log("assets: cannot copy " + entry.path + " out of the APK");
    return false;
  }
  return true;
}

}  // namespace

fs::path unpackedInstallDir() {
  const char* internal = SDL_AndroidGetInternalStoragePath();
  if (!internal) {
    log(std::string("assets: no internal storage: ") + SDL_GetError());
    return {};
  }
  const std::optional<std::string> index = readPacked(indexName);
  const std::optional<std::vector<Entry>> entries = index ? parseIndex(*index) : std::nullopt;
  if (!entries) {
    log("assets: the APK has no readable ombrisk-assets.txt");
    return {};
  }
  // Not the internal storage folder itself: SDL opens a relative name there before it looks in
  // the APK, so a copy at the same names would shadow the packed files.
  const fs::path root = fs::path(internal) / "apk-assets";
  const fs::path copiedIndex = root / indexName;
  {
    std::ifstream previous(copiedIndex, std::ios::binary);
    std::ostringstream text;
    text << previous.rdbuf();
    // Same index, same files: nothing to do. The index is written last, so a copy cut short by
    // the app being killed is done again at the next start.
    if (previous && text.str() == *index) return root;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  for (const Entry& entry : *entries) {
    if (!copyOut(entry, root / "assets" / entry.path)) return {};
  }
  std::ofstream out(copiedIndex, std::ios::binary | std::ios::trunc);
  out << *index;
  out.close();
  if (!out) log("assets: cannot write " + copiedIndex.string());
  return root;
}

}  // namespace platform::android

#endif  // OMBRISK_ANDROID
