#pragma once

#include <memory>
#include <string>

#include "engine/Geometry.hpp"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// A picture on the renderer. Its size is in stage points: pixel size / scale, so a picture drawn
// at twice its point size (scale 2) stays sharp on HiDPI screens.
class Texture {
 public:
  struct Deleter {
    void operator()(SDL_Texture* texture) const;
  };
  using Handle = std::unique_ptr<SDL_Texture, Deleter>;

  Texture(Handle handle, int pixelWidth, int pixelHeight, float scale);

  // Uploads a surface (any format) to the renderer; nullptr when the renderer refuses it.
  static std::unique_ptr<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface, float scale);
  // A solid texture of one colour (0xAARRGGBB), for placeholders and tests.
  static std::unique_ptr<Texture> solid(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                                        unsigned argb, float scale = 1);
  // The magenta-and-black checker served in place of a texture that could not be loaded.
  static std::unique_ptr<Texture> placeholder(SDL_Renderer* renderer);

  SDL_Texture* sdl() const { return _handle.get(); }
  float width() const { return _pixelWidth / _scale; }
  float height() const { return _pixelHeight / _scale; }
  int pixelWidth() const { return _pixelWidth; }
  int pixelHeight() const { return _pixelHeight; }
  float scale() const { return _scale; }
  void setLinearFiltering(bool linear);
  // Takes the picture of another texture in place, so that every image drawing this one keeps
  // its pointer (used when the renderer lost its textures).
  void replaceWith(Texture&& other);

 private:
  Handle _handle;
  int _pixelWidth;
  int _pixelHeight;
  float _scale;
};

}  // namespace engine
