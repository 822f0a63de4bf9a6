#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Signal.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Texture;

// Glyph pictures of every font and size packed onto a few shared pages. A glyph is rasterised
// once and copied here; text then draws as quads cut from the pages, so changing a number
// re-rasterises nothing and all the text between two other pictures goes out in one batch.
//
// The pages live in memory; their textures are uploaded to the renderer the atlas is made for
// (the one of its engine's context), again after dropTextures().
class GlyphAtlas {
 public:
  static constexpr int pageSize = 1024;

  struct Slot {
    int page = -1;  // -1: nothing to draw (a space, or a glyph too big for a page)
    Rect rect;      // in the page's pixels, whole numbers
  };

  // The renderer is borrowed and outlives the atlas; nullptr: pages are never uploaded.
  explicit GlyphAtlas(SDL_Renderer* renderer = nullptr);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Copies the `source` rectangle (whole pixels) of a 32-bit picture onto a page, with a clear
  // pixel around it.
  Slot add(SDL_Surface* picture, const Rect& source);
  // The page as a texture of the atlas's renderer, uploaded again whenever glyphs were added;
  // nullptr without a renderer.
  const Texture* texture(int page);
  std::size_t pages() const { return _pages.size(); }
  // Forgets the textures (the renderer lost them); the next draw uploads them again.
  void dropTextures();

 private:
  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
  };
  struct Page {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    unsigned version = 0;
  };
  bool place(Page& page, int w, int h, Rect& out);

  SDL_Renderer* _renderer;  // borrowed
  std::vector<Page> _pages;
  std::vector<std::unique_ptr<Texture>> _textures;  // of the pages, on _renderer
  std::vector<unsigned> _versions;                  // of the pages when they were uploaded
};

}  // namespace engine
