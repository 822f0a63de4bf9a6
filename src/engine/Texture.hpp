#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// The parts of a picture that are not wholly clear, as rectangles in the picture's own texture
// coordinates (0..1 each way, y down) that do not overlap: drawing only them leaves every pixel
// as drawing the whole picture would, and shades `coverage` of the picture's area. Neighbours
// share their edges' coordinates exactly, so that no seam opens between them.
struct TightMesh {
  struct Box {
    float u0, v0, u1, v1;
  };
  std::vector<Box> boxes;
  float coverage = 1;
  // Rectangles of `cell` pixels a side (fewer at the right and lower edges) around every pixel
  // whose alpha is above zero, joined along rows and then down; nullptr when they would cover
  // more than `worthIt` of the picture (a full quad is then as good, with fewer vertices).
  static std::shared_ptr<const TightMesh> of(SDL_Surface* picture, int cell = 4,
                                             float worthIt = 0.95f);
};

// A picture on the renderer. Its size is in stage points: pixel size / scale, so a picture drawn
// at twice its point size (scale 2) stays sharp on HiDPI screens.
//
// A texture either owns its renderer texture or is a region of an atlas page that it shares with
// other pictures. Texture coordinates given to the painter are always in [0, 1] over the picture;
// region() maps them onto the renderer texture.
class Texture {
 public:
  struct Deleter {
    void operator()(SDL_Texture* texture) const;
  };
  using Handle = std::unique_ptr<SDL_Texture, Deleter>;
  using Shared = std::shared_ptr<SDL_Texture>;

  // Where a picture sits on a shared page, in page pixels.
  struct Placement {
    int x = 0, y = 0;
    int pageWidth = 0, pageHeight = 0;
    // A pixel of opaque white on the page (its centre is sampled for solid quads); -1: none.
    int whiteX = -1, whiteY = -1;
  };

  Texture(Handle handle, int pixelWidth, int pixelHeight, float scale);
  // A region of a shared page.
  Texture(Shared page, const Placement& placement, int pixelWidth, int pixelHeight, float scale);

  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
  };
  using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
  // Pictures wider or taller than this are refused before they are decoded.
  static constexpr int maxPictureSide = 8192;
  // Decodes a PNG file. The size in its header is checked first, so that no file can make the
  // game allocate more than one picture of maxPictureSide a side. A file that is missing, not
  // a PNG, too large or broken gives nullptr and one line naming the file in `error`.
  static Surface loadPicture(const std::filesystem::path& file, std::string& error);

  // Uploads a surface (any format) to the renderer; nullptr when the renderer refuses it.
  static std::unique_ptr<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                              float scale);
  // A solid texture of one colour (0xAARRGGBB), for placeholders and tests.
  static std::unique_ptr<Texture> solid(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                                        unsigned argb, float scale = 1);
  // The magenta-and-black checker served in place of a texture that could not be loaded.
  static std::unique_ptr<Texture> placeholder(SDL_Renderer* renderer);

  // The renderer texture: the picture's own, or the page it is part of.
  SDL_Texture* sdl() const { return _handle.get(); }
  float width() const { return _pixelWidth / _scale; }
  float height() const { return _pixelHeight / _scale; }
  int pixelWidth() const { return _pixelWidth; }
  int pixelHeight() const { return _pixelHeight; }
  float scale() const { return _scale; }
  // The picture's rectangle on sdl() in texture coordinates (0, 0, 1, 1 for a picture alone).
  const Rect& region() const { return _region; }
  bool isRegion() const { return _isRegion; }
  // Texture coordinates of opaque white on sdl(), so that solid quads can join the same batch.
  bool hasWhite() const { return _whiteU >= 0; }
  float whiteU() const { return _whiteU; }
  float whiteV() const { return _whiteV; }
  // On a region this filters the whole page.
  void setLinearFiltering(bool linear);
  // The picture's tight mesh, for drawing only its visible parts (Painter::drawPicture);
  // nullptr: the whole quad.
  const TightMesh* mesh() const { return _mesh.get(); }
  void setMesh(std::shared_ptr<const TightMesh> mesh) { _mesh = std::move(mesh); }
  // Takes the picture of another texture in place, so that every image drawing this one keeps
  // its pointer (used when the renderer lost its textures); the mesh too, when it has one.
  void replaceWith(Texture&& other);

 private:
  Shared _handle;
  int _pixelWidth;
  int _pixelHeight;
  float _scale;
  Rect _region{0, 0, 1, 1};
  bool _isRegion = false;
  float _whiteU = -1, _whiteV = -1;
  std::shared_ptr<const TightMesh> _mesh;
};

}  // namespace engine
