#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

// A software renderer drawing into a surface, as headless runs do.
struct Canvas {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface;
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer;

  Canvas(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                SDL_FreeSurface),
        renderer(SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer) {}

  unsigned rgb(int x, int y) const {
    auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
  }
  // Which pixels differ from `background`, row by row.
  std::vector<bool> mask(unsigned background) const {
    std::vector<bool> m;
    for (int y = 0; y < surface->h; ++y) {
      for (int x = 0; x < surface->w; ++x) m.push_back(rgb(x, y) != background);
    }
    return m;
  }
  // Pixels in the rectangle whose colour differs from `background`.
  int inked(int x0, int y0, int w, int h, unsigned background) const {
    int n = 0;
    for (int y = y0; y < y0 + h && y < surface->h; ++y) {
      for (int x = x0; x < x0 + w && x < surface->w; ++x) n += rgb(x, y) != background;
    }
    return n;
  }
};
