#pragma once

#include <cstddef>
#include <memory>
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

  // The same work in pieces, for a loading that keeps its frames short: each step does about
  // `bytes` of pixel work (a page made, pictures copied onto it, rows of it sent to the
  // renderer), and at least one piece, however large. The atlas and the pictures are borrowed
  // until the last step.
  class Upload {
   public:
    Upload(const Atlas& atlas, SDL_Renderer* renderer, std::vector<SDL_Surface*> pictures);
    ~Upload();
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;
    // True once everything is done.
    bool step(std::size_t bytes);
    bool done() const { return _phase == Phase::Done; }
    // The share of the work done, 0..1.
    double progress() const;
    // The pages, once done (as upload() gives them).
    std::vector<Texture::Shared> take() { return std::move(_textures); }

   private:
    enum class Phase { Pages, Pictures, Textures, Done };
    // One piece of work; returns its bytes.
    std::size_t piece();
    std::size_t makePage();
    std::size_t copyPicture();
    std::size_t sendRows();

    struct FreeSurface {
      void operator()(SDL_Surface* surface) const;
    };
    const Atlas& _atlas;
    SDL_Renderer* _renderer;
    std::vector<SDL_Surface*> _pictures;
    std::vector<std::unique_ptr<SDL_Surface, FreeSurface>> _surfaces;
    std::vector<Texture::Shared> _textures;
    Phase _phase = Phase::Pages;
    std::size_t _page = 0, _picture = 0;
    int _row = -1;             // of the page being sent, -1 before its texture is made
    bool _rowsByRows = false;  // the renderer takes the pages' format as it is
    std::size_t _total = 0, _spent = 0;
  };

  // The side of the pages for this renderer: defaultPageSide, or less when its textures must
  // be smaller.
  static int pageSideFor(SDL_Renderer* renderer);

 private:
  std::vector<std::pair<int, int>> _sizes;
  std::vector<Spot> _spots;
  std::vector<Page> _pages;
};

}  // namespace engine
