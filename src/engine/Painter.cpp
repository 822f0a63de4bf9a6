#include "engine/Painter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Texture.hpp"
#include "platform/Process.hpp"

namespace engine {

static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex layout");

Painter::Painter(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info{};
  if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                (info.name && SDL_strcmp(info.name, "software") == 0);
    _targets = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
}

Painter::~Painter() {
  if (_layer) SDL_DestroyTexture(_layer);
}

bool Painter::beginLayer(float pixelsPerPoint) {
  if (!_renderer || !_targets || _inLayer || !_clips.empty() || pixelsPerPoint <= 0) return false;
  const float density = std::sqrt(std::abs(_toScreen.a * _toScreen.d - _toScreen.b * _toScreen.c));
  if (density <= pixelsPerPoint * 1.05f) return false;
  const float k = pixelsPerPoint / density;
  SDL_Rect view{};
  SDL_RenderGetViewport(_renderer, &view);
  if (view.w <= 0 || view.h <= 0) return false;
  const int w = std::max(1, int(std::ceil(float(view.w) * k)));
  const int h = std::max(1, int(std::ceil(float(view.h) * k)));
  if (!_layer || _layerW != w || _layerH != h) {
    if (_layer) SDL_DestroyTexture(_layer);
    _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    _layerW = _layer ? w : 0;
    _layerH = _layer ? h : 0;
    if (!_layer) return false;
    SDL_SetTextureScaleMode(_layer, SDL_ScaleModeLinear);
  }
  flush();
  _targetOutside = SDL_GetRenderTarget(_renderer);
  if (SDL_SetRenderTarget(_renderer, _layer) != 0) return false;
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  _outsideLayer = _toScreen;
  _toScreen = Matrix{k, 0, 0, k, 0, 0} * _toScreen;
  _layerViewW = float(view.w);
  _layerViewH = float(view.h);
  _inLayer = true;
  readTarget();
  return true;
}

void Painter::endLayer() {
  if (!_inLayer) return;
  flush();
  _inLayer = false;
  SDL_SetRenderTarget(_renderer, _targetOutside);
  _toScreen = _outsideLayer;
  readTarget();
  SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_BLEND);
  const SDL_FRect over{0, 0, _layerViewW, _layerViewH};
  SDL_RenderCopyF(_renderer, _layer, nullptr, &over);
  ++_drawCalls;
  _shaded += double(_layerViewW) * double(_layerViewH);
}

void Painter::roundForSoftware(Batch& batch) const {
  // A whole number plus a quarter (exact in a float, so differences stay whole): cutting toward
  // zero gives the whole number back, for a corner and for a width alike.
  auto corner = [](float value) {
    const float r = std::round(value);
    return r >= 0 ? r + 0.25f : r - 0.25f;
  };
  // A texel edge: the picture's own edges stay exactly 0 and 1 (the renderer takes a quad for a
  // rectangle copy only with coordinates within them), the others get the same quarter.
  auto texel = [](float value, int size) {
    const float r = std::round(value * float(size));
    if (r <= 0) return 0.0f;
    if (r >= float(size)) return 1.0f;
    return (r + 0.25f) / float(size);
  };
  int tw = 0, th = 0;
  if (batch.sdl) SDL_QueryTexture(batch.sdl, nullptr, nullptr, &tw, &th);
  for (std::size_t q = 0; q + 3 < batch.vertices.size(); q += 4) {
    Vertex* v = &batch.vertices[q];
    // A solid quad reads one texel (the page's white one) at its centre: left as it is.
    const bool sampled = tw > 0 && th > 0 && (v[0].u != v[2].u || v[0].v != v[2].v);
    for (int k = 0; k < 4; ++k) {
      v[k].x = corner(v[k].x);
      v[k].y = corner(v[k].y);
      if (!sampled) continue;
      v[k].u = texel(v[k].u, tw);
      v[k].v = texel(v[k].v, th);
    }
  }
}

void Painter::readTarget() {
  _cull = false;
  if (!_renderer) return;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(_renderer, &viewport);
  if (viewport.w <= 0 || viewport.h <= 0) return;
  _targetW = float(viewport.w);
  _targetH = float(viewport.h);
  _cull = true;
}

void Painter::begin(const Matrix& toScreen) {
  _toScreen = toScreen;
  _drawCalls = 0;
  _quads = 0;
  _culled = 0;
  _shaded = 0;
  readTarget();
  for (std::size_t i = 0; i < _pending; ++i) {
    _batches[i].vertices.clear();
    _batches[i].indices.clear();
  }
  _pending = 0;
  _clips.clear();
  _clippedOut = false;
}

Painter::Batch& Painter::open(const void* key, SDL_Texture* sdl, BlendMode blend,
                              const Texture* texture) {
  if (_pending == _batches.size()) {
    _batches.emplace_back();
    _batches.back().vertices.reserve(4 * 256);
    _batches.back().indices.reserve(6 * 256);
  }
  Batch& batch = _batches[_pending++];
  batch.key = key;
  batch.sdl = sdl;
  batch.blend = blend;
  batch.whiteU = texture ? texture->whiteU() : -1;
  batch.whiteV = texture ? texture->whiteV() : -1;
  batch.page = texture && texture->isRegion();
  batch.x0 = batch.y0 = 1e30f;
  batch.x1 = batch.y1 = -1e30f;
  return batch;
}

Painter::Batch* Painter::joinable(const void* key, BlendMode blend, float x0, float y0, float x1,
                                  float y1) {
  const std::size_t last = _pending - 1;
  const std::size_t stop =
      _pending > std::size_t(lookBack) ? _pending - std::size_t(lookBack) - 1 : 0;
  for (std::size_t i = last; i-- > stop;) {
    const Batch& later = _batches[i + 1];
    if (x0 < later.x1 && later.x0 < x1 && y0 < later.y1 && later.y0 < y1)
      return nullptr;  // drawn over
    Batch& candidate = _batches[i];
    if (candidate.key == key && candidate.blend == blend) return &candidate;
  }
  return nullptr;
}

void Painter::drawQuad(const Matrix& m, float w, float h, const Texture* texture, float u0,
                       float v0, float u1, float v1, unsigned rgb, float alpha, BlendMode blend) {
  if (alpha <= 0 || _clippedOut) return;
  const Matrix s = _toScreen * m;
  const float xs[4] = {s.tx, s.a * w + s.tx, s.a * w + s.c * h + s.tx, s.c * h + s.tx};
  const float ys[4] = {s.ty, s.b * w + s.ty, s.b * w + s.d * h + s.ty, s.d * h + s.ty};
  emitQuad(xs, ys, texture, u0, v0, u1, v1, rgb, alpha, blend,
           double(std::abs(s.a * s.d - s.b * s.c)) * double(w) * double(h));
}

void Painter::emitQuad(const float* xs, const float* ys, const Texture* texture, float u0, float v0,
                       float u1, float v1, unsigned rgb, float alpha, BlendMode blend,
                       double area) {
  const float x0 = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
  const float x1 = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
  const float y0 = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
  const float y1 = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
  if (offTarget(x0, y0, x1, y1)) {
    ++_culled;
    return;
  }

  Batch* batch = _pending ? &_batches[_pending - 1] : nullptr;
  if (texture) {
    const void* key = texture->sdl() ? static_cast<const void*>(texture->sdl()) : texture;
    if (batch && batch->blend == blend && !batch->key && texture->hasWhite()) {
      // The solid quads of the last batch are drawn from the white pixel of this page.
      for (Vertex& vertex : batch->vertices) {
        vertex.u = texture->whiteU();
        vertex.v = texture->whiteV();
      }
      batch->key = key;
      batch->sdl = texture->sdl();
      batch->whiteU = texture->whiteU();
      batch->whiteV = texture->whiteV();
      batch->page = true;
    } else if (!batch || batch->key != key || batch->blend != blend) {
      Batch* earlier =
          texture->isRegion() && batch ? joinable(key, blend, x0, y0, x1, y1) : nullptr;
      batch = earlier ? earlier : &open(key, texture->sdl(), blend, texture);
    }
    const Rect& r = texture->region();
    u0 = r.x + u0 * r.width;
    u1 = r.x + u1 * r.width;
    v0 = r.y + v0 * r.height;
    v1 = r.y + v1 * r.height;
  } else if (batch && batch->blend == blend && (!batch->key || batch->whiteU >= 0)) {
    if (batch->key) {
      u0 = u1 = batch->whiteU;
      v0 = v1 = batch->whiteV;
    }
  } else {
    batch = &open(nullptr, nullptr, blend, nullptr);
  }
  batch->x0 = std::min(batch->x0, x0);
  batch->y0 = std::min(batch->y0, y0);
  batch->x1 = std::max(batch->x1, x1);
  batch->y1 = std::max(batch->y1, y1);

  const auto r = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
  const auto g = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
  const auto b = static_cast<std::uint8_t>(rgb & 0xFF);
  const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
  const int base = static_cast<int>(batch->vertices.size());
  batch->vertices.push_back({xs[0], ys[0], r, g, b, a, u0, v0});
  batch->vertices.push_back({xs[1], ys[1], r, g, b, a, u1, v0});
  batch->vertices.push_back({xs[2], ys[2], r, g, b, a, u1, v1});
  batch->vertices.push_back({xs[3], ys[3], r, g, b, a, u0, v1});
  for (int i : {0, 1, 2, 0, 2, 3}) batch->indices.push_back(base + i);
  ++_quads;
  _shaded += area;
}

void Painter::drawPicture(const Matrix& m, float w, float h, const Texture* texture, unsigned rgb,
                          float alpha, BlendMode blend) {
  if (texture && texture->mesh() && tightMeshes()) {
    drawMesh(m, w, h, texture, *texture->mesh(), rgb, alpha, blend);
  } else {
    drawQuad(m, w, h, texture, 0, 0, 1, 1, rgb, alpha, blend);
  }
}

void Painter::drawMesh(const Matrix& m, float w, float h, const Texture* texture,
                       const TightMesh& mesh, unsigned rgb, float alpha, BlendMode blend) {
  if (alpha <= 0 || _clippedOut) return;
  const Matrix s = _toScreen * m;
  const double scale = double(std::abs(s.a * s.d - s.b * s.c)) * double(w) * double(h);
  for (const TightMesh::Box& b : mesh.boxes) {
    // Each corner from its own coordinates, so that neighbours meet exactly.
    const float x0 = b.u0 * w, x1 = b.u1 * w, y0 = b.v0 * h, y1 = b.v1 * h;
    const float xs[4] = {s.a * x0 + s.c * y0 + s.tx, s.a * x1 + s.c * y0 + s.tx,
                         s.a * x1 + s.c * y1 + s.tx, s.a * x0 + s.c * y1 + s.tx};
    const float ys[4] = {s.b * x0 + s.d * y0 + s.ty, s.b * x1 + s.d * y0 + s.ty,
                         s.b * x1 + s.d * y1 + s.ty, s.b * x0 + s.d * y1 + s.ty};
    emitQuad(xs, ys, texture, b.u0, b.v0, b.u1, b.v1, rgb, alpha, blend,
             scale * double(b.u1 - b.u0) * double(b.v1 - b.v0));
  }
}

void Painter::flush() {
  for (std::size_t i = 0; i < _pending; ++i) {
    Batch& batch = _batches[i];
    if (batch.vertices.empty()) continue;
    if (_renderer) {
      if (_software) roundForSoftware(batch);
      SDL_BlendMode mode = batch.blend == BlendMode::None  ? SDL_BLENDMODE_NONE
                           : batch.blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                                           : SDL_BLENDMODE_BLEND;
      if (batch.sdl) {
        SDL_SetTextureBlendMode(batch.sdl, mode);
      } else {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
      }
      const double before = platform::Process::threadMilliseconds();
      SDL_RenderGeometry(_renderer, batch.sdl,
                         reinterpret_cast<const SDL_Vertex*>(batch.vertices.data()),
                         static_cast<int>(batch.vertices.size()), batch.indices.data(),
                         static_cast<int>(batch.indices.size()));
      platform::Process::addDriverMilliseconds(platform::Process::threadMilliseconds() - before);
    }
    ++_drawCalls;
    batch.vertices.clear();
    batch.indices.clear();
  }
  _pending = 0;
}

void Painter::clear(unsigned rgb) {
  flush();
  if (!_renderer) return;
  SDL_SetRenderDrawColor(_renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
  SDL_RenderClear(_renderer);
}

Painter::Clip Painter::rendererClip() const {
  Clip clip;
  if (_renderer && SDL_RenderIsClipEnabled(_renderer)) {
    SDL_Rect r{0, 0, 0, 0};
    SDL_RenderGetClipRect(_renderer, &r);
    clip = {true, {r.x, r.y, r.w, r.h}};
  }
  return clip;
}

void Painter::applyClip(const Clip& clip) {
  _clippedOut = clip.on && (clip.rect.w <= 0 || clip.rect.h <= 0);
  if (!_renderer || _clippedOut) return;
  const SDL_Rect r{clip.rect.x, clip.rect.y, clip.rect.w, clip.rect.h};
  SDL_RenderSetClipRect(_renderer, clip.on ? &r : nullptr);
}

bool Painter::pushClip(const Matrix& m, float w, float h) {
  // The box may be turned: the clip is the rectangle of whole pixels around its corners.
  const Matrix s = _toScreen * m;
  const Point corners[4] = {s.apply({0, 0}), s.apply({w, 0}), s.apply({w, h}), s.apply({0, h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  Clip clip{true, {left, top, int(std::ceil(x1)) - left, int(std::ceil(y1)) - top}};
  if (_clips.empty()) _clips.push_back(rendererClip());
  const Clip& outer = _clips.back();
  if (outer.on) {
    PixelRect& r = clip.rect;
    const PixelRect& o = outer.rect;
    const int right = std::min(r.x + r.w, o.x + o.w), bottom = std::min(r.y + r.h, o.y + o.h);
    r.x = std::max(r.x, o.x);
    r.y = std::max(r.y, o.y);
    r.w = std::max(0, right - r.x);
    r.h = std::max(0, bottom - r.y);
  }
  flush();
  _clips.push_back(clip);
  applyClip(clip);
  return !_clippedOut;
}

void Painter::popClip() {
  if (_clips.size() < 2) return;
  flush();
  _clips.pop_back();
  applyClip(_clips.back());
  // Back at the renderer's own clip: the next push asks the renderer again.
  if (_clips.size() == 1) _clips.clear();
}

const Painter::PixelRect* Painter::clip() const {
  return _clips.empty() ? nullptr : &_clips.back().rect;
}

int Painter::end() {
  flush();
  return _drawCalls;
}

}  // namespace engine
