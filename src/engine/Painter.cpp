#include "engine/Painter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Texture.hpp"
#include "platform/Process.hpp"

namespace engine {

// flush() reinterprets the batch's own vertices as SDL_Vertex, so both must have the same size and
// field order.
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

bool Painter::beginLayer(float pixelsPerPoint, bool opaque) {
  if (!_renderer || !_targets || _inLayer || !_clips.empty() || pixelsPerPoint <= 0) return false;
  const float density = std::sqrt(std::abs(_toScreen.a * _toScreen.d - _toScreen.b * _toScreen.c));
  if (density <= pixelsPerPoint * 1.05f) return false;
  const float k = pixelsPerPoint / density;
  // The layer covers what can show: the target, or the renderer's clip (the stage's viewport
  // between the bars) when it has one.
  SDL_Rect view{};
  SDL_RenderGetViewport(_renderer, &view);
  SDL_Rect shown{0, 0, view.w, view.h};
  if (SDL_RenderIsClipEnabled(_renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(_renderer, &clip);
    if (!SDL_IntersectRect(&shown, &clip, &shown)) return false;
  }
  if (shown.w <= 0 || shown.h <= 0) return false;
  const int w = std::max(1, int(std::ceil(float(shown.w) * k)));
  const int h = std::max(1, int(std::ceil(float(shown.h) * k)));
  if (_layer && _layerLost) {
    SDL_DestroyTexture(_layer);
    _layer = nullptr;
  }
  _layerLost = false;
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
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, opaque ? 255 : 0);
  _layerOpaque = opaque;
  SDL_RenderClear(_renderer);
  _outsideLayer = _toScreen;
  _toScreen = Matrix{k, 0, 0, k, -k * float(shown.x), -k * float(shown.y)} * _toScreen;
  // The whole layer goes back over the place it stands for (a little past it where its pixels
  // were rounded up; the clip cuts that off).
  _layerOver = {float(shown.x), float(shown.y), float(w) / k, float(h) / k};
  _layerShown = double(shown.w) * double(shown.h);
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
  SDL_SetTextureBlendMode(_layer, _layerOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_FRect over{_layerOver.x, _layerOver.y, _layerOver.width, _layerOver.height};
  SDL_RenderCopyF(_renderer, _layer, nullptr, &over);
  ++_drawCalls;
  _shaded += _layerShown;
}

void Painter::renderReset() {
  _layerLost = true;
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
    // For example, a corner at 45.9999 becomes 46.25 and is cut to 46. On a texture 256 wide, u
    // 0.25 becomes 64.25 / 256 and is cut to texel 64.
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
  // Without a usable viewport culling stays off, so quads are kept rather than dropped against an
  // unknown size.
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
  for (std::size_t i = 0; i < _pending; ++i) _batches[i].vertices.clear();
  _pending = 0;
  _clips.clear();
  _clippedOut = false;
}

Painter::Batch& Painter::open(const void* key, SDL_Texture* sdl, BlendMode blend,
                              const Texture* texture) {
  if (_pending == _batches.size()) {
    _batches.emplace_back();
    _batches.back().vertices.reserve(4 * 256);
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
  // The last batch has already been ruled out by the caller and serves only as an obstacle. With
  // 10 pending, batches 8, 7, 6 and 5 are tried. At least one batch must be pending.
  const std::size_t stop =
      _pending > std::size_t(lookBack) ? _pending - std::size_t(lookBack) - 1 : 0;
  for (std::size_t i = last; i-- > stop;) {
    const Batch& later = _batches[i + 1];
    // Checked before the candidate below it: joining that one would draw the new quad under this
    // later batch, which matters only if they overlap. Rectangles that merely share an edge do
    // not.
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

Painter::Batch& Painter::batchFor(const Texture* texture, BlendMode blend, float x0, float y0,
                                  float x1, float y1) {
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
  } else if (!batch || batch->blend != blend || (batch->key && batch->whiteU < 0)) {
    batch = &open(nullptr, nullptr, blend, nullptr);
  }
  return *batch;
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

  Batch& batch = batchFor(texture, blend, x0, y0, x1, y1);
  if (texture) {
    const Rect& r = texture->region();
    u0 = r.x + u0 * r.width;
    u1 = r.x + u1 * r.width;
    v0 = r.y + v0 * r.height;
    v1 = r.y + v1 * r.height;
  } else if (batch.key) {
    u0 = u1 = batch.whiteU;
    v0 = v1 = batch.whiteV;
  }
  batch.x0 = std::min(batch.x0, x0);
  batch.y0 = std::min(batch.y0, y0);
  batch.x1 = std::max(batch.x1, x1);
  batch.y1 = std::max(batch.y1, y1);

  const std::size_t base = batch.vertices.size();
  batch.vertices.resize(base + 4);
  writeQuad(batch.vertices.data() + base, xs, ys, colour(rgb, alpha), u0, v0, u1, v1);
  ++_quads;
  _shaded += area * shownShare(x0, y0, x1, y1);
}

Rect Painter::shownBounds() const {
  float left = 0, top = 0, right = _targetW, bottom = _targetH;
  if (!_cull) left = top = -1e30f, right = bottom = 1e30f;  // a painter that only counts
  if (!_clips.empty() && _clips.back().on) {
    const PixelRect& r = _clips.back().rect;
    left = std::max(left, float(r.x)), top = std::max(top, float(r.y));
    right = std::min(right, float(r.x + r.w)), bottom = std::min(bottom, float(r.y + r.h));
  }
  return {left, top, right - left, bottom - top};
}

double Painter::shownShare(float x0, float y0, float x1, float y1) const {
  // The share of the quad's bounding box inside the clip in force, or the target: exact for an
  // upright quad, and near enough for a turned one.
  const Rect shown = shownBounds();
  const float left = shown.x, top = shown.y, right = shown.x + shown.width,
              bottom = shown.y + shown.height;
  if (x0 >= left && y0 >= top && x1 <= right && y1 <= bottom) return 1;
  const double w = double(x1 - x0), h = double(y1 - y0);
  if (w <= 0 || h <= 0) return 0;
  const double inW = std::max(0.0, double(std::min(x1, right)) - double(std::max(x0, left)));
  const double inH = std::max(0.0, double(std::min(y1, bottom)) - double(std::max(y0, top)));
  return inW * inH / (w * h);
}

Painter::Run::Run(Painter& painter, const Texture* texture, BlendMode blend)
    : _painter(painter), _blend(blend) {
  if (!painter._clippedOut) retarget(texture);
}

void Painter::Run::retarget(const Texture* texture) {
  commit();
  constexpr float far = 1e30f;
  // Plain order: the run goes into the last batch or a new one, never back to an earlier one.
  _batch = &_painter.batchFor(texture, _blend, -far, -far, far, far);
  _at = _end = _batch->vertices.data() + _batch->vertices.size();
  if (texture) {
    const Rect& r = texture->region();
    _u0 = r.x, _v0 = r.y, _uw = r.width, _vh = r.height;
  } else {
    _u0 = _batch->key ? _batch->whiteU : 0;
    _v0 = _batch->key ? _batch->whiteV : 0;
    _uw = _vh = 0;
  }
}

void Painter::Run::reserve(std::size_t quads) {
  if (!_batch) return;
  std::vector<Vertex>& vertices = _batch->vertices;
  const auto used = std::size_t(_at - vertices.data());
  vertices.resize(used + 4 * quads);
  _at = vertices.data() + used;
  _end = vertices.data() + vertices.size();
}

void Painter::Run::commit() {
  if (!_batch) return;
  _batch->vertices.resize(std::size_t(_at - _batch->vertices.data()));
  if (_quads > 0) {
    _batch->x0 = std::min(_batch->x0, _x0);
    _batch->y0 = std::min(_batch->y0, _y0);
    _batch->x1 = std::max(_batch->x1, _x1);
    _batch->y1 = std::max(_batch->y1, _y1);
  }
  _painter._quads += _quads;
  _painter._culled += _culled;
  _painter._shaded += _shaded;
  _quads = _culled = 0;
  _shaded = 0;
  _x0 = _y0 = 1e30f;
  _x1 = _y1 = -1e30f;
  _batch = nullptr;
  _at = _end = nullptr;
}

namespace {

// The sine and cosine of each angle, in a form the compiler runs on several at once: the angle
// brought into [-pi/4, pi/4] by its nearest quarter turn (the quarter in three parts, exact in
// floats) and two short polynomials there. Within a unit or two of the last place of the C
// library's, which moves a sprite's corners by a few millionths of a pixel.
void sinCos(const float* angles, float* sines, float* cosines, std::size_t n) {
  constexpr float twoOverPi = 0.636619772367581343f;
  constexpr float quarter1 = 1.5703125f, quarter2 = 4.837512969970703125e-4f,
                  quarter3 = 7.54978995489188216e-8f;
  constexpr float round = 12582912.0f;  // 1.5 * 2^23: adding it rounds to a whole number
  for (std::size_t i = 0; i < n; ++i) {
    const float a = angles[i];
    const float j = (a * twoOverPi + round) - round;
    const int q = int(j);
    const float r = ((a - j * quarter1) - j * quarter2) - j * quarter3;
    const float r2 = r * r;
    const float s =
        r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float c =
        1.0f - 0.5f * r2 +
        r2 * r2 *
            (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    const bool swap = (q & 1) != 0;
    const float sine = swap ? c : s, cosine = swap ? s : c;
    sines[i] = (q & 2) != 0 ? -sine : sine;
    cosines[i] = ((q + 1) & 2) != 0 ? -cosine : cosine;
  }
  // Far from zero the quarter turns lose their exactness: those few go to the C library.
  for (std::size_t i = 0; i < n; ++i) {
    if (!(std::abs(angles[i]) <= 8192.0f)) {
      sines[i] = std::sin(angles[i]);
      cosines[i] = std::cos(angles[i]);
    }
  }
}

}  // namespace

void Painter::drawSprites(const Matrix& m, std::span<const Look> looks, const Sprites& sprites,
                          unsigned rgb, float alpha, BlendMode blend) {
  if (sprites.count == 0 || looks.empty() || _clippedOut || (!sprites.alpha && alpha <= 0)) return;
  if (tightMeshes()) {
    for (const Look& look : looks) {
      if (look.texture && look.texture->mesh()) {
        drawSpritesOneByOne(m, looks, sprites, rgb, alpha, blend);
        return;
      }
    }
  }
  const Matrix t = _toScreen * m;
  const double det = std::abs(double(t.a) * t.d - double(t.b) * t.c);
  // Each look on its renderer texture: its texture coordinates there and its screen area.
  struct Prepared {
    const Texture* texture;
    const void* key;
    float x, y, w, h, u0, v0, u1, v1;
    double area;
  };
  Prepared prepared[256];
  const std::size_t lookCount = std::min<std::size_t>(looks.size(), 256);
  for (std::size_t k = 0; k < lookCount; ++k) {
    const Look& look = looks[k];
    Prepared& p = prepared[k];
    p = {look.texture,
         nullptr,
         look.x,
         look.y,
         look.width,
         look.height,
         0,
         0,
         1,
         1,
         det * double(look.width) * double(look.height)};
    if (look.texture) {
      const Rect& r = look.texture->region();
      p.key = look.texture->sdl() ? static_cast<const void*>(look.texture->sdl()) : look.texture;
      p.u0 = r.x, p.v0 = r.y, p.u1 = r.x + r.width, p.v1 = r.y + r.height;
    }
  }

  // Off the target: beyond a pixel of margin round it, as offTarget() has it.
  constexpr float far = 1e30f;
  const float left = _cull ? -1 : -far, top = _cull ? -1 : -far;
  const float right = _cull ? _targetW + 1 : far, bottom = _cull ? _targetH + 1 : far;
  int drawnOf[256] = {};  // quads drawn wholly inside the clip of each look, for the pixels shaded
  float partlyShare[256] = {};  // of those drawn across its edge: their shares inside, summed
  const Rect shown = shownBounds();
  const float shownX1 = shown.x + shown.width, shownY1 = shown.y + shown.height;
  // No corner of any look lies farther than `reach` screen pixels from its sprite's centre (the
  // matrix stretches no length by more than its Frobenius norm): a sprite whose centre lies
  // that much beyond the target's edge is off it, which one test of its centre tells.
  float farthest = 0;
  for (std::size_t k = 0; k < lookCount; ++k) {
    const Prepared& p = prepared[k];
    for (const float cx : {p.x, p.x + p.w}) {
      for (const float cy : {p.y, p.y + p.h}) farthest = std::max(farthest, std::hypot(cx, cy));
    }
  }
  const float reach =
      std::sqrt(t.a * t.a + t.b * t.b + t.c * t.c + t.d * t.d) * farthest * 1.01f + 2;

  Run run(*this, prepared[0].texture, blend);
  const void* currentKey = prepared[0].key;
  const std::uint32_t same = colour(rgb, alpha);
  constexpr std::size_t chunk = 256;
  float sines[chunk], cosines[chunk], pa[chunk], pb[chunk], pc[chunk], pd[chunk], px[chunk],
      py[chunk];
  int close[chunk];
  std::uint16_t near[chunk];
  float turns[chunk];
  for (std::size_t from = 0; from < sprites.count; from += chunk) {
    const std::size_t n = std::min(chunk, sprites.count - from);
    // Where each centre lands, and whether the sprite may reach the target at all.
    const float* xs = sprites.x + from;
    const float* ys = sprites.y + from;
    for (std::size_t i = 0; i < n; ++i) {
      px[i] = t.a * xs[i] + t.c * ys[i] + t.tx;
      py[i] = t.b * xs[i] + t.d * ys[i] + t.ty;
      close[i] = int(!(px[i] < left - reach) & !(px[i] > right + reach) & !(py[i] < top - reach) &
                     !(py[i] > bottom + reach));
    }
    // The sprites shown that may reach it, in order (those that cannot are culled here), and
    // their turns.
    std::size_t nearCount = 0;
    int offTarget = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const float own = sprites.alpha ? alpha * sprites.alpha[from + i] : alpha;
      const std::size_t k = sprites.look ? sprites.look[from + i] : 0;
      const int live = int(own > 0) & int(k < lookCount);
      near[nearCount] = std::uint16_t(i);
      turns[nearCount] = sprites.rotation ? sprites.rotation[from + i] : 0.0f;
      nearCount += std::size_t(live & close[i]);
      offTarget += live & (close[i] ^ 1);
    }
    run._culled += offTarget;
    // The screen matrix of each: t after its turn.
    sinCos(turns, sines, cosines, nearCount);
    for (std::size_t j = 0; j < nearCount; ++j) {
      const float cs = cosines[j], sn = sines[j];
      pa[j] = t.a * cs + t.c * sn;
      pb[j] = t.b * cs + t.d * sn;
      pc[j] = t.c * cs - t.a * sn;
      pd[j] = t.d * cs - t.b * sn;
    }
    // The run's state in locals while its quads are written: every quad is written, and the
    // write goes on past it only when it reaches the target, so that no branch guesses which.
    run.reserve(nearCount);
    Vertex* out = run._at;
    float x0 = run._x0, y0 = run._y0, x1 = run._x1, y1 = run._y1, whiteU = run._u0,
          whiteV = run._v0;
    int seen = 0, drawn = 0;
    auto settle = [&] {
      run._at = out;
      run._x0 = std::max(x0, left), run._y0 = std::max(y0, top);
      run._x1 = std::min(x1, right), run._y1 = std::min(y1, bottom);
      run._quads += drawn;
      run._culled += seen - drawn;
      seen = drawn = 0;
    };
    for (std::size_t j = 0; j < nearCount; ++j) {
      const std::size_t i = near[j];
      const float own = sprites.alpha ? alpha * sprites.alpha[from + i] : alpha;
      const std::size_t k = sprites.look ? sprites.look[from + i] : 0;
      const Prepared& p = prepared[k];
      if (p.key != currentKey) {
        settle();
        run.retarget(p.texture);
        run.reserve(nearCount - j);
        out = run._at;
        x0 = run._x0, y0 = run._y0, x1 = run._x1, y1 = run._y1;
        whiteU = run._u0, whiteV = run._v0;
        currentKey = p.key;
      }
      const float ox = px[i] + pa[j] * p.x + pc[j] * p.y;
      const float oy = py[i] + pb[j] * p.x + pd[j] * p.y;
      const float ax = pa[j] * p.w, ay = pb[j] * p.w, dx = pc[j] * p.h, dy = pd[j] * p.h;
      const float cornersX[4] = {ox, ox + ax, ox + ax + dx, ox + dx};
      const float cornersY[4] = {oy, oy + ay, oy + ay + dy, oy + dy};
      const float qx0 =
          std::min(std::min(cornersX[0], cornersX[1]), std::min(cornersX[2], cornersX[3]));
      const float qx1 =
          std::max(std::max(cornersX[0], cornersX[1]), std::max(cornersX[2], cornersX[3]));
      const float qy0 =
          std::min(std::min(cornersY[0], cornersY[1]), std::min(cornersY[2], cornersY[3]));
      const float qy1 =
          std::max(std::max(cornersY[0], cornersY[1]), std::max(cornersY[2], cornersY[3]));
      const bool on = !(qx1 < left) & !(qy1 < top) & !(qx0 > right) & !(qy0 > bottom);
      if (p.key) {
        writeQuad(out, cornersX, cornersY, sprites.alpha ? colour(rgb, own) : same, p.u0, p.v0,
                  p.u1, p.v1);
      } else {
        writeQuad(out, cornersX, cornersY, sprites.alpha ? colour(rgb, own) : same, whiteU, whiteV,
                  whiteU, whiteV);
      }
      out += 4 * std::size_t(on);
      // The batch's rectangle takes in every quad, cut to the target: a little wider than the
      // quads drawn, which only ever keeps a later quad from joining it out of order.
      x0 = std::min(x0, qx0);
      y0 = std::min(y0, qy0);
      x1 = std::max(x1, qx1);
      y1 = std::max(y1, qy1);
      ++seen;
      drawn += on;
      const bool whole = !(qx0 < shown.x) & !(qy0 < shown.y) & !(qx1 > shownX1) & !(qy1 > shownY1);
      drawnOf[k] += on & whole;
      // The share of the box inside, as shownShare() has it, for those across the edge; no
      // branch here either (the quads across the walls are many and come in no order).
      const float inW = std::max(0.f, std::min(qx1, shownX1) - std::max(qx0, shown.x));
      const float inH = std::max(0.f, std::min(qy1, shownY1) - std::max(qy0, shown.y));
      const float box = std::max((qx1 - qx0) * (qy1 - qy0), 1e-30f);
      partlyShare[k] += inW * inH / box * float(int(on) & int(!whole));
    }
    settle();
  }
  for (std::size_t k = 0; k < lookCount; ++k)
    run._shaded += double(partlyShare[k]) * prepared[k].area;
  for (std::size_t k = 0; k < lookCount; ++k) run._shaded += double(drawnOf[k]) * prepared[k].area;
}

void Painter::drawSpritesOneByOne(const Matrix& m, std::span<const Look> looks,
                                  const Sprites& sprites, unsigned rgb, float alpha,
                                  BlendMode blend) {
  for (std::size_t i = 0; i < sprites.count; ++i) {
    const float own = sprites.alpha ? alpha * sprites.alpha[i] : alpha;
    const std::size_t k = sprites.look ? sprites.look[i] : 0;
    if (own <= 0 || k >= looks.size()) continue;
    const Look& look = looks[k];
    const float rotation = sprites.rotation ? sprites.rotation[i] : 0;
    float cs = 1, sn = 0;
    if (rotation != 0) {
      cs = std::cos(rotation);
      sn = std::sin(rotation);
    }
    drawPicture(m * Matrix{cs, sn, -sn, cs, sprites.x[i], sprites.y[i]} *
                    Matrix{1, 0, 0, 1, look.x, look.y},
                look.width, look.height, look.texture, rgb, own, blend);
  }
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
  // What is ours first (the software renderer's rounding, enough quad indices), then the SDL
  // calls in one stretch, timed once: reading the thread's clock is a call into the system.
  std::size_t mostQuads = 0;
  bool drawing = false;
  for (std::size_t i = 0; i < _pending; ++i) {
    Batch& batch = _batches[i];
    if (batch.vertices.empty() || !_renderer) continue;
    if (_software) roundForSoftware(batch);
    mostQuads = std::max(mostQuads, batch.vertices.size() / 4);
    drawing = true;
  }
  for (auto q = int(_quadIndices.size() / 6); _quadIndices.size() < 6 * mostQuads; ++q) {
    for (int k : {0, 1, 2, 0, 2, 3}) _quadIndices.push_back(4 * q + k);
  }
  const double before = drawing ? platform::Process::threadMilliseconds() : 0;
  for (std::size_t i = 0; i < _pending; ++i) {
    Batch& batch = _batches[i];
    if (batch.vertices.empty()) continue;
    if (_renderer) {
      SDL_BlendMode mode = batch.blend == BlendMode::None  ? SDL_BLENDMODE_NONE
                           : batch.blend == BlendMode::Add ? SDL_BLENDMODE_ADD
                                                           : SDL_BLENDMODE_BLEND;
      if (batch.sdl) {
        SDL_SetTextureBlendMode(batch.sdl, mode);
      } else {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
      }
      SDL_RenderGeometry(_renderer, batch.sdl,
                         reinterpret_cast<const SDL_Vertex*>(batch.vertices.data()),
                         static_cast<int>(batch.vertices.size()), _quadIndices.data(),
                         static_cast<int>(batch.vertices.size() / 4 * 6));
    }
    ++_drawCalls;
    batch.vertices.clear();
  }
  if (drawing) {
    platform::Process::addDriverMilliseconds(platform::Process::threadMilliseconds() - before);
  }
  _pending = 0;
}

void Painter::clear(unsigned rgb) {
  // Quads drawn before the clear have to reach the renderer first, or they would appear on top of
  // the new colour.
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
  // An empty clip is not passed to the renderer. drawQuad() drops everything while the flag is
  // set, and the next applyClip() sets the renderer's clip again if it is not empty.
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
  // Rounded outward so that partly covered pixels stay inside: x from 10.3 to 20.6 gives left 10
  // and width 21 - 10 = 11.
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  Clip clip{true, {left, top, int(std::ceil(x1)) - left, int(std::ceil(y1)) - top}};
  // The bottom entry records what the renderer had, so that the last popClip() can put it back.
  if (_clips.empty()) _clips.push_back(rendererClip());
  const Clip& outer = _clips.back();
  if (outer.on) {
    PixelRect& r = clip.rect;
    const PixelRect& o = outer.rect;
    // The overlap of both rectangles: 10 to 30 inside 0 to 20 leaves 10 to 20. If they are apart
    // the size would be negative and is held at 0, which applyClip() takes as clipped out.
    const int right = std::min(r.x + r.w, o.x + o.w), bottom = std::min(r.y + r.h, o.y + o.h);
    r.x = std::max(r.x, o.x);
    r.y = std::max(r.y, o.y);
    r.w = std::max(0, right - r.x);
    r.h = std::max(0, bottom - r.y);
  }
  // Pending quads were drawn under the outer clip and must go out before it changes.
  flush();
  _clips.push_back(clip);
  applyClip(clip);
  return !_clippedOut;
}

void Painter::popClip() {
  // The bottom entry is not a pushed clip, so a pop without a matching push does nothing.
  if (_clips.size() < 2) return;
  flush();
  _clips.pop_back();
  applyClip(_clips.back());
  // Back at the renderer's own clip: the next push asks the renderer again.
  if (_clips.size() == 1) _clips.clear();
}

const Painter::PixelRect* Painter::clip() const {
  // Points into the clip stack: the next push, pop or begin() may invalidate it.
  return _clips.empty() ? nullptr : &_clips.back().rect;
}

int Painter::end() {
  flush();
  return _drawCalls;
}

}  // namespace engine
