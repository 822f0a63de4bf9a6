#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "engine/Font.hpp"
#include "engine/GlyphAtlas.hpp"

namespace engine {

// The game's two faces, regular and bold, opened at each pixel size that text asks for, with
// the one glyph atlas they share; an engine's context holds one for its stage's text. The faces are
// DejaVuSans.ttf and DejaVuSans-Bold.ttf from the install directory's assets/fonts, or from the
// system's DejaVu folder when those are not there yet.
class FontLibrary {
 public:
  // The atlas's pages go to this renderer (borrowed; nullptr: text is measured, not drawn).
  explicit FontLibrary(SDL_Renderer* renderer = nullptr);
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // nullptr when the face cannot be opened (logged once).
  Font* font(bool bold, int pixelSize);
  GlyphAtlas& atlas() { return _atlas; }
  // Looks for the faces in this folder from now on (fonts already opened stay).
  void setDirectory(std::filesystem::path directory);
  // Takes the faces from this install directory's assets/fonts, or the system's folder when
  // they are not there; the install directory found beside the program is the default.
  void useInstallDir(const std::filesystem::path& installDir);
  std::filesystem::path facePath(bool bold) const;

 private:
  GlyphAtlas _atlas;
  std::filesystem::path _directory;
  std::map<std::pair<bool, int>, std::unique_ptr<Font>> _fonts;
  bool _failedLogged = false;
};

}  // namespace engine
