#include "engine/Texture.hpp"

#include <SDL.h>

#include <vector>

namespace engine {

void Texture::Deleter::operator()(SDL_Texture* texture) const {
  if (texture) SDL_DestroyTexture(texture);
}

Texture::Texture(Handle handle, int pixelWidth, int pixelHeight, float scale)
    : _handle(handle.release(), Deleter{}),
      _pixelWidth(pixelWidth),
      _pixelHeight(pixelHeight),
      _scale(scale > 0 ? scale : 1) {
  if (_handle) SDL_SetTextureBlendMode(_handle.get(), SDL_BLENDMODE_BLEND);
}

Texture::Texture(Shared page, const Placement& at, int pixelWidth, int pixelHeight, float scale)
    : _handle(std::move(page)),
      _pixelWidth(pixelWidth),
      _pixelHeight(pixelHeight),
      _scale(scale > 0 ? scale : 1),
      _isRegion(true) {
  if (at.pageWidth > 0 && at.pageHeight > 0) {
    const float pw = float(at.pageWidth), ph = float(at.pageHeight);
    _region = {float(at.x) / pw, float(at.y) / ph, float(pixelWidth) / pw, float(pixelHeight) / ph};
    if (at.whiteX >= 0 && at.whiteY >= 0) {
      _whiteU = (float(at.whiteX) + 0.5f) / pw;
      _whiteV = (float(at.whiteY) + 0.5f) / ph;
    }
  }
}

std::unique_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface, float scale) {
  if (!renderer || !surface) return nullptr;
  Handle handle(SDL_CreateTextureFromSurface(renderer, surface));
  if (!handle) return nullptr;
  return std::make_unique<Texture>(std::move(handle), surface->w, surface->h, scale);
}

std::unique_ptr<Texture> Texture::solid(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, unsigned argb,
                                        float scale) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!surface) return nullptr;
  SDL_FillRect(surface.get(), nullptr, argb);
  return fromSurface(renderer, surface.get(), scale);
}

std::unique_ptr<Texture> Texture::placeholder(SDL_Renderer* renderer) {
  constexpr int size = 32;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!surface) return nullptr;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FF : 0xFF000000;
  }
  auto texture = fromSurface(renderer, surface.get(), 1);
  if (texture) texture->setLinearFiltering(false);
  return texture;
}

void Texture::setLinearFiltering(bool linear) {
  if (_handle) SDL_SetTextureScaleMode(_handle.get(), linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

}  // namespace engine

namespace engine {

void Texture::replaceWith(Texture&& other) {
  _handle = std::move(other._handle);
  _pixelWidth = other._pixelWidth;
  _pixelHeight = other._pixelHeight;
  _scale = other._scale;
  _region = other._region;
  _isRegion = other._isRegion;
  _whiteU = other._whiteU;
  _whiteV = other._whiteV;
}

}  // namespace engine
