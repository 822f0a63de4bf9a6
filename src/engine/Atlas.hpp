#pragma once

#include <utility>
#include <vector>

#include "engine/Texture.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Pictures packed onto a few shared pages, so that everything drawn from one page goes out in
// one batch. Each picture is surrounded by a copy of its own edge pixels (`padding` wide), so
// linear filtering at its border never reads a neighbour and a picture repeated side by side
// (a floor) joins without seams. Every page also holds a small block of opaque white, from which
// solid quads are drawn in the same batch. A picture too big for a page is left alone.
class Atlas {
 public:
  static constexpr int padding = 2;
  static constexpr int defaultPageSide = 2048;

  struct Spot {
    int page = -1;     // -1: left alone (too big for a page)
    int x = 0, y = 0;  // top-left pixel of the picture itself on its page
  };
  struct Page {
    int width = 0, height = 0;
    int whiteX = -1, whiteY = -1;  // an opaque white pixel well inside the white block
  };

  // Lays out pictures of these pixel sizes (width, height) on pages no larger than
  // pageSide x pageSide; the pages are cut down to what they hold.
  Atlas(const std::vector<std::pair<int, int>>& sizes, int pageSide = defaultPageSide);

  const std::vector<Spot>& spots() const { return _spots; }
  const std::vector<Page>& pages() const { return _pages; }
  // Where picture i sits, for a texture that is a region of its page.
  Texture::Placement placement(std::size_t i) const;

  // Builds the page textures on the renderer from the pictures (any format, in the order of the
  // sizes; nullptr, or a picture of another size, leaves a clear hole). An entry is nullptr when
  // the renderer refused the page.
  std::vector<Texture::Shared> upload(SDL_Renderer* renderer,
                                      const std::vector<SDL_Surface*>& pictures) const;

  // The side of the pages for this renderer: defaultPageSide, or less when its textures must
  // be smaller.
  static int pageSideFor(SDL_Renderer* renderer);

 private:
  std::vector<std::pair<int, int>> _sizes;
  std::vector<Spot> _spots;
  std::vector<Page> _pages;
};

}  // namespace engine
