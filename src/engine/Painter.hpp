#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/Geometry.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;
struct TightMesh;

enum class BlendMode : std::uint8_t { Normal, None, Add };

// Collects textured and solid quads and sends them to the renderer in as few
// SDL_RenderGeometry calls as possible: consecutive quads that share a renderer texture (one
// picture, or an atlas page holding many) and a blend mode go out as one batch. Solid quads join
// the batch of a page that has a white pixel, drawn from that pixel. A quad of an atlas page may
// also join an earlier batch of its page when nothing drawn since touches its rectangle on
// screen (a HUD of icons and numbers costs two calls, not one per icon), which leaves every
// pixel as it would be in plain order. Batches go out on flush(), clear(), end() and at every
// change of the clip.
class Painter {
  struct Vertex;
  struct Batch;

 public:
  // The renderer is borrowed; nullptr makes a painter that only counts (for tests without video).
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Starts a frame drawing stage points through `toScreen` (stage -> screen pixels).
  void begin(const Matrix& toScreen);
  // A quad of size (w, h) at the local origin, placed by `m` (local -> stage), uv in [0,1].
  void drawQuad(const Matrix& m, float w, float h, const Texture* texture, float u0, float v0,
                float u1, float v1, unsigned rgb, float alpha, BlendMode blend);
  void drawQuad(const Matrix& m, float w, float h, unsigned rgb, float alpha, BlendMode blend) {
    drawQuad(m, w, h, nullptr, 0, 0, 1, 1, rgb, alpha, blend);
  }
  // A whole picture placed as drawQuad(m, w, h, texture, 0, 0, 1, 1, …) places it, drawn as its
  // tight mesh (only the rectangles around its visible pixels, Texture::mesh()) when it has one
  // and tight meshes are on, else as the quad. Every pixel comes out as the quad would leave it;
  // only fewer are shaded. A caller drawing a pool of sprites (the world's view) calls this for
  // each sprite where it would call drawQuad: the mesh's rectangles join the batches as quads do
  // (one batch per page and blend mode, the same culling and clipping).
  void drawPicture(const Matrix& m, float w, float h, const Texture* texture, unsigned rgb,
                   float alpha, BlendMode blend);
  // The same with a mesh of the caller's (rectangles in the picture's texture coordinates, over
  // a picture placed by `m` at size (w, h)).
  void drawMesh(const Matrix& m, float w, float h, const Texture* texture, const TightMesh& mesh,
                unsigned rgb, float alpha, BlendMode blend);
  // A picture drawn around the centre of each of many sprites (drawSprites): its texture, and
  // where its top-left corner lies from the sprite's centre, at its size in the sprite's space.
  struct Look {
    const Texture* texture = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
  };
  // A pool of sprites, one entry of each array a sprite (x and y are needed); a null rotation,
  // alpha or look array gives every sprite the same: upright, the painter's alpha, the first
  // look.
  struct Sprites {
    std::size_t count = 0;
    const float* x = nullptr;
    const float* y = nullptr;
    const float* rotation = nullptr;     // radians, as a display node's rotation turns it
    const float* alpha = nullptr;        // times `alpha`; a sprite at 0 or below is left out
    const std::uint8_t* look = nullptr;  // which of the looks
  };
  // Draws every sprite as drawPicture would draw its look placed by `m` times the sprite's own
  // place and turn, in order, culled and clipped alike: the pools of a world in one call. The
  // four corners of each come straight from its centre, its turn and its look's corners; no
  // matrix is composed and no call made per sprite, and whole blocks of sprites are placed,
  // turned and tested against the target at once. The corners agree with drawPicture's to
  // float rounding (the turn's sine and cosine within two units of the last place).
  void drawSprites(const Matrix& m, std::span<const Look> looks, const Sprites& sprites,
                   unsigned rgb, float alpha, BlendMode blend);

  // Quads written straight into one batch: of one texture (or solid, nullptr) and one blend
  // mode, each given by its screen corners. For a system of many quads of one kind (particles);
  // nothing else may be drawn, flushed or clipped while a run is open. Quads off the render
  // target are left out as drawQuad leaves them out; the whole run is dropped while the clip in
  // force is empty.
  class Run {
   public:
    // Room for `quads` more quads, so that put() need not grow the batch on the way.
    void reserve(std::size_t quads);
    // The quad whose corners are (x, y), that plus (acrossX, acrossY), plus (downX, downY) as
    // well, and (x, y) plus (downX, downY), in screen pixels, coloured 0xRRGGBB at `alpha`, with
    // the texture's coordinates u0..u1 and v0..v1 over its picture (ignored for a solid run).
    void put(float x, float y, float acrossX, float acrossY, float downX, float downY, unsigned rgb,
             float alpha, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
      if (!_batch || alpha <= 0) return;
      const float xs[4] = {x, x + acrossX, x + acrossX + downX, x + downX};
      const float ys[4] = {y, y + acrossY, y + acrossY + downY, y + downY};
      add(xs, ys, colour(rgb, alpha), _u0 + u0 * _uw, _v0 + v0 * _vh, _u0 + u1 * _uw,
          _v0 + v1 * _vh, std::abs(double(acrossX) * downY - double(acrossY) * downX));
    }
    ~Run() { commit(); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    friend class Painter;
    Run(Painter& painter, const Texture* texture, BlendMode blend);
    // Goes on into the batch of another texture of the same blend mode.
    void retarget(const Texture* texture);
    void commit();
    void add(const float* xs, const float* ys, std::uint32_t rgba, float u0, float v0, float u1,
             float v1, double area) {
      const float x0 = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
      const float x1 = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
      const float y0 = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
      const float y1 = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
      if (_painter.offTarget(x0, y0, x1, y1)) {
        ++_culled;
        return;
      }
      if (_at == _end) reserve(std::max<std::size_t>(64, _quads));
      writeQuad(_at, xs, ys, rgba, u0, v0, u1, v1);
      _at += 4;
      _x0 = std::min(_x0, x0);
      _y0 = std::min(_y0, y0);
      _x1 = std::max(_x1, x1);
      _y1 = std::max(_y1, y1);
      ++_quads;
      _shaded += area;
    }

    Painter& _painter;
    BlendMode _blend;
    Batch* _batch = nullptr;  // nullptr: dropped (the clip in force is empty)
    Vertex* _at = nullptr;    // where the next quad goes
    Vertex* _end = nullptr;   // the end of the room made
    // Texture coordinates on the batch's renderer texture: u0 + u * uw, v0 + v * vh.
    float _u0 = 0, _v0 = 0, _uw = 0, _vh = 0;
    float _x0 = 1e30f, _y0 = 1e30f, _x1 = -1e30f, _y1 = -1e30f;
    int _quads = 0, _culled = 0;
    double _shaded = 0;
  };
  // The run of quads of `texture` (nullptr: solid) and `blend`; it joins the batches when it
  // goes out of scope.
  Run run(const Texture* texture, BlendMode blend) { return Run(*this, texture, blend); }

  // The draw to screen matrix of the frame: `m` (local -> stage) followed by stage -> screen.
  Matrix screen(const Matrix& m) const { return _toScreen * m; }

  // Whether drawPicture uses the pictures' tight meshes. Off unless switched on: the pictures'
  // glows leave little of them wholly clear (a tenth of the late crowd's pixels), and the many
  // more vertices cost more than those pixels save. One switch for every painter of the process.
  static void setTightMeshes(bool on) { tightMeshesOn() = on; }
  static bool tightMeshes() { return tightMeshesOn(); }

  // Draws what follows until endLayer() into a picture of the render target at fewer pixels, at
  // most `pixelsPerPoint` of them a stage point, then stretched over the target in one quad: a
  // dense screen then shades far fewer pixels for the same scene, a little softer. Returns false,
  // and what follows draws straight on as usual, when the screen is not denser than that, a
  // clip is in force, a layer is open already, or the renderer cannot draw into pictures.
  // An opaque layer (what is drawn covers all of it) starts black and is copied without
  // blending.
  bool beginLayer(float pixelsPerPoint, bool opaque = false);
  void endLayer();
  // The renderer lost its textures (a device reset, a lost WebGL context): the layer's picture
  // is made again at the next beginLayer().
  void renderReset();

  // Fills the whole render target with one colour (0xRRGGBB).
  void clear(unsigned rgb);
  // Sends what is pending and returns the number of draw calls of the frame.
  int end();
  void flush();

  // Draws only inside the screen rectangle around a (w, h) box at the local origin placed by `m`
  // (local -> stage), cut to the clip already in force (the renderer's own, such as the stage's
  // viewport, under the outermost one). Returns false when nothing of the box can show: what is
  // drawn then is dropped. Every push is paired with a popClip(), which restores the clip before.
  bool pushClip(const Matrix& m, float w, float h);
  void popClip();
  // The innermost clip pushed, in whole screen pixels (cut to those around it); nullptr when none.
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  const PixelRect* clip() const;

  int drawCalls() const { return _drawCalls; }
  // What the frame draws through: stage -> screen pixels, and the renderer (nullptr: none).
  const Matrix& toScreen() const { return _toScreen; }
  SDL_Renderer* renderer() const { return _renderer; }
  int quads() const { return _quads; }
  // Quads of the frame left out because they lie wholly off the render target.
  int culled() const { return _culled; }
  // The screen pixels the frame's triangles cover, summed over every quad and mesh rectangle
  // sent, within the render target and the clip in force (a quad partly outside counts the
  // share of its bounding box inside); a pixel under three pictures counts three times. What
  // the GPU shades.
  double shadedPixels() const { return _shaded; }

 private:
  struct Vertex {
    // Left unset: a batch grows by the room a pool needs and its vertices are written once.
    Vertex() {}  // NOLINT(modernize-use-equals-default)
    float x, y;
    std::uint8_t r, g, b, a;  // written as one 32-bit word
    float u, v;
  };
  static_assert(sizeof(Vertex) == 20, "layout of SDL_Vertex");

  struct Batch {
    // What the batch draws from: the renderer texture, or the texture itself when it has none
    // (painters without a renderer); nullptr for solid quads.
    const void* key = nullptr;
    SDL_Texture* sdl = nullptr;
    BlendMode blend = BlendMode::Normal;
    float whiteU = -1, whiteV = -1;        // of the batch's page; negative: none
    bool page = false;                     // an atlas page: later quads may join it out of order
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen rectangle around its quads
    std::vector<Vertex> vertices;          // four a quad; every quad's indices are the same
  };
  // How many pending batches a quad of a page looks back over for one of its page.
  static constexpr int lookBack = 4;

  struct Clip {
    bool on = false;  // false: nothing clips
    PixelRect rect;
  };

  // Puts one quad of screen corners (xs, ys: top left, top right, bottom right, bottom left)
  // into its batch, with the picture's texture coordinates u0..u1, v0..v1; `area` is its
  // screen area.
  void emitQuad(const float* xs, const float* ys, const Texture* texture, float u0, float v0,
                float u1, float v1, unsigned rgb, float alpha, BlendMode blend, double area);
  // The batch a quad of `texture` (nullptr: solid) and `blend` lying in the screen rectangle
  // (x0, y0)-(x1, y1) goes into, opened if need be (a solid quad there is drawn from the
  // batch's white pixel when it has a key).
  Batch& batchFor(const Texture* texture, BlendMode blend, float x0, float y0, float x1, float y1);
  // Writes one quad of screen corners at `at` (four vertices), the texture coordinates already
  // on its renderer texture.
  static void writeQuad(Vertex* at, const float* xs, const float* ys, std::uint32_t rgba, float u0,
                        float v0, float u1, float v1) {
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
      Vertex& v = at[k];
      v.x = xs[k];
      v.y = ys[k];
      std::memcpy(&v.r, &rgba, 4);
      v.u = us[k];
      v.v = vs[k];
    }
  }
  // A vertex's colour bytes (r, g, b, a in memory order, as the vertex holds them) for 0xRRGGBB
  // at `alpha`.
  static std::uint32_t colour(unsigned rgb, float alpha) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
        static_cast<std::uint8_t>(rgb & 0xFF),
        static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
    std::uint32_t out;
    std::memcpy(&out, bytes, 4);
    return out;
  }
  void drawSpritesOneByOne(const Matrix& m, std::span<const Look> looks, const Sprites& sprites,
                           unsigned rgb, float alpha, BlendMode blend);
  Batch& open(const void* key, SDL_Texture* sdl, BlendMode blend, const Texture* texture);
  Batch* joinable(const void* key, BlendMode blend, float x0, float y0, float x1, float y1);

  // The software renderer cuts every vertex and texel coordinate down to a whole number; a
  // corner meant for pixel 46 that arrives as 45.9999 lands one pixel off, which opens seams
  // between tiles and pulls a neighbour's row out of an atlas. Its coordinates are rounded first.
  void roundForSoftware(Batch& batch) const;
  // The clip of the renderer when no clip of ours is in force.
  Clip rendererClip() const;
  void applyClip(const Clip& clip);

  // The render target's rectangle in screen pixels, read at the start of a frame, and whether a
  // quad lies wholly outside it (one pixel of margin, so nothing that reaches it is left out).
  void readTarget();
  // What of the target can show: the target cut to the clip in force, in its pixels.
  Rect shownBounds() const;
  double shownShare(float x0, float y0, float x1, float y1) const;
  bool offTarget(float x0, float y0, float x1, float y1) const {
    return _cull && (x1 < -1 || y1 < -1 || x0 > _targetW + 1 || y0 > _targetH + 1);
  }

  SDL_Renderer* _renderer;  // borrowed
  bool _software = false;
  bool _targets = false;  // the renderer draws into pictures
  // The open layer: its picture (kept from frame to frame), the matrix and target it replaced.
  SDL_Texture* _layer = nullptr;
  int _layerW = 0, _layerH = 0;
  bool _inLayer = false;
  Matrix _outsideLayer;
  SDL_Texture* _targetOutside = nullptr;
  Rect _layerOver;            // where the layer goes on the target
  double _layerShown = 0;     // the target's pixels it covers there
  bool _layerLost = false;    // the renderer lost its textures since the layer was made
  bool _layerOpaque = false;  // copied without blending
  Matrix _toScreen;
  std::vector<Batch> _batches;    // kept with their storage from frame to frame
  std::size_t _pending = 0;       // batches in use
  std::vector<int> _quadIndices;  // 0 1 2 0 2 3, 4 5 6 4 6 7, …: the indices of every batch
  // The clips pushed this frame, each already cut to the one before; the first entry is the
  // renderer's own clip when the first push came.
  std::vector<Clip> _clips;
  bool _clippedOut = false;  // the clip in force is empty
  int _drawCalls = 0;
  int _quads = 0;
  bool _cull = false;  // only with a renderer: a painter that only counts sees every quad
  float _targetW = 0, _targetH = 0;
  int _culled = 0;
  double _shaded = 0;
  static bool& tightMeshesOn() {
    static bool on = false;
    return on;
  }
};

}  // namespace engine
