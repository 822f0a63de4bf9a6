#include "engine/Painter.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/Texture.hpp"

namespace engine {

static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex layout");

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) {
  _vertices.reserve(4 * 1024);
  _indices.reserve(6 * 1024);
}

void Painter::begin(const Matrix& toScreen) {
  _toScreen = toScreen;
  _drawCalls = 0;
  _quads = 0;
  _vertices.clear();
  _indices.clear();
  _key = nullptr;
  _sdl = nullptr;
  _whiteU = _whiteV = -1;
}

void Painter::drawQuad(const Matrix& m, float w, float h, const Texture* texture, float u0, float v0, float u1,
                       float v1, unsigned rgb, float alpha, BlendMode blend) {
  if (alpha <= 0) return;
  if (texture) {
    const void* key = texture->sdl() ? static_cast<const void*>(texture->sdl()) : texture;
    if (!_vertices.empty() && blend == _blend && !_key && texture->hasWhite()) {
      // The solid quads pending so far are drawn from the white pixel of this page.
      for (Vertex& vertex : _vertices) {
        vertex.u = texture->whiteU();
        vertex.v = texture->whiteV();
      }
    } else if (!_vertices.empty() && (key != _key || blend != _blend)) {
      flush();
    }
    if (key != _key) {
      _key = key;
      _sdl = texture->sdl();
      _whiteU = texture->whiteU();
      _whiteV = texture->whiteV();
    }
    const Rect& r = texture->region();
    u0 = r.x + u0 * r.width;
    u1 = r.x + u1 * r.width;
    v0 = r.y + v0 * r.height;
    v1 = r.y + v1 * r.height;
  } else if (!_vertices.empty() && blend == _blend && _key && _whiteU >= 0) {
    u0 = u1 = _whiteU;
    v0 = v1 = _whiteV;
  } else {
    if (!_vertices.empty() && (_key || blend != _blend)) flush();
    _key = nullptr;
    _sdl = nullptr;
    _whiteU = _whiteV = -1;
  }
  _blend = blend;
  const Matrix s = _toScreen * m;
  const auto r = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
  const auto g = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
  const auto b = static_cast<std::uint8_t>(rgb & 0xFF);
  const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
  const int base = static_cast<int>(_vertices.size());
  auto put = [&](float x, float y, float u, float v) {
    _vertices.push_back({s.a * x + s.c * y + s.tx, s.b * x + s.d * y + s.ty, r, g, b, a, u, v});
  };
  put(0, 0, u0, v0);
  put(w, 0, u1, v0);
  put(w, h, u1, v1);
  put(0, h, u0, v1);
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
  ++_quads;
}

void Painter::flush() {
  if (_vertices.empty()) return;
  if (_renderer) {
    SDL_Texture* sdlTexture = _sdl;
    SDL_BlendMode mode = _blend == BlendMode::None  ? SDL_BLENDMODE_NONE
                         : _blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                                    : SDL_BLENDMODE_BLEND;
    if (sdlTexture) {
      SDL_SetTextureBlendMode(sdlTexture, mode);
    } else {
      SDL_SetRenderDrawBlendMode(_renderer, mode);
    }
    SDL_RenderGeometry(_renderer, sdlTexture, reinterpret_cast<const SDL_Vertex*>(_vertices.data()),
                       static_cast<int>(_vertices.size()), _indices.data(), static_cast<int>(_indices.size()));
  }
  ++_drawCalls;
  _vertices.clear();
  _indices.clear();
}

void Painter::clear(unsigned rgb) {
  flush();
  if (!_renderer) return;
  SDL_SetRenderDrawColor(_renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  SDL_RenderClear(_renderer);
}

int Painter::end() {
  flush();
  return _drawCalls;
}

}  // namespace engine
