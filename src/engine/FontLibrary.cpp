/*
 * Opens the two font faces on demand and keeps each opened font under its face and pixel size. The
 * constructor picks a folder and the setters can replace it later; font() builds a path from the
 * folder in force only when a size is not yet cached. Every font it makes is handed the same
 * atlas.
 */
#include "engine/FontLibrary.hpp"

#include <SDL_ttf.h>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Paths.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
const char* const regularFace = "DejaVuSans.ttf";
const char* const boldFace = "DejaVuSans-Bold.ttf";
const char* const systemFolder = "/usr/share/fonts/truetype/dejavu";

fs::path directoryIn(const fs::path& install) {
  std::error_code ec;
  // The regular face alone decides for the folder, and the error_code overload makes a failed
  // lookup count as absent instead of throwing.
  if (!install.empty() && fs::is_regular_file(install / "assets" / "fonts" / regularFace, ec)) {
    return install / "assets" / "fonts";
  }
  return systemFolder;
}
}  // namespace

FontLibrary::FontLibrary(SDL_Renderer* renderer)
    : _atlas(renderer), _directory(directoryIn(platform::Paths::findInstallDir(""))) {
  if (!TTF_WasInit() && TTF_Init() != 0)
    platform::log(std::string("cannot start the font engine: ") + TTF_GetError());
}

void FontLibrary::setDirectory(fs::path directory) {
  _directory = std::move(directory);
}

void FontLibrary::useInstallDir(const fs::path& installDir) {
  setDirectory(directoryIn(installDir));
}

fs::path FontLibrary::facePath(bool bold) const {
  return _directory / (bold ? boldFace : regularFace);
}

Font* FontLibrary::font(bool bold, int pixelSize) {
  // Sizes of 0 or less share the cache entry of size 1.
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(bold, pixelSize);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second.get();
  std::string notAFile;
  const bool regular = platform::isRegularFile(facePath(bold), notAFile);
  Font::Handle handle(regular ? TTF_OpenFont(facePath(bold).string().c_str(), pixelSize) : nullptr);
  if (!handle) {
    // A failure is not cached, so later calls try the file again, but one flag covers both faces
    // and all sizes: only the first failure is logged.
    if (!_failedLogged)
      platform::log("cannot open font " +
                    (regular ? facePath(bold).string() + ": " + TTF_GetError() : notAFile));
    _failedLogged = true;
    return nullptr;
  }
  auto font = std::make_unique<Font>(std::move(handle), pixelSize, _atlas);
  return (_fonts[key] = std::move(font)).get();
}

}  // namespace engine
