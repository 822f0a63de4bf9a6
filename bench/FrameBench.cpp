// A busy game frame drawn from the real pictures on the software renderer: the floor, 2,000
// enemies, 200 shots, 20 bursts of particles and the HUD (three icons and their numbers). Drawn
// through the display tree and its painter, and the same quads computed by hand and sent
// straight to SDL_RenderGeometry, one call per run of one texture and blend mode. FrameRatio
// alternates both in one loop and reports their ratio.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/Font.hpp"
#include "engine/FontLibrary.hpp"
#include "engine/GlyphAtlas.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextField.hpp"
#include "engine/Texture.hpp"

namespace {

constexpr int enemyCount = 2000;
constexpr int shotCount = 200;
constexpr int burstCount = 20;
constexpr int particlesPerBurst = 25;
constexpr float arenaW = 1200, arenaH = 800;
constexpr float cameraX = -120, cameraY = -130;
constexpr float screenScale = 1280.0f / engine::Stage::defaultWidth;

const char* const enemyKinds[] = {"staty",   "followy", "smarty",  "bouncy",
                                  "lineary", "rapidy",  "splitty", "splitty-particle"};

// One quad of the hand-made side: placed by its own transform inside its parent's.
struct Item {
  // The parent must stand earlier in the list, because drawDirect computes the transforms in one
  // forward pass.
  int parent = -1;  // an earlier item whose transform this one is in
  float x = 0, y = 0, rotation = 0;
  float w = 0, h = 0;  // 0: a node without a quad (a container)
  const engine::Texture* texture = nullptr;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // over the picture
  unsigned rgb = 0xFFFFFF;
  float alpha = 1;
  engine::BlendMode blend = engine::BlendMode::Normal;
};

// Holds one scene twice: as the engine's display tree and as a flat list of items in drawing
// order. Both sides draw into the same surface through the same renderer. The member order matters
// on destruction: the engine goes before the assets whose textures its images point to, and both
// go before the renderer and the surface.
struct Frame {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer{
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer};
  std::unique_ptr<engine::AssetManager> assets;
  std::unique_ptr<engine::Engine> engine;
  std::vector<Item> items;  // the same scene, for the hand-made side

  Frame() {
    assets = std::make_unique<engine::AssetManager>(renderer.get(), nullptr);
    for (const char* folder : {"ui", "tiles", "tiles2", "objects", "traps"})
      assets->enqueue(std::string(OMBRISK_SOURCE_DIR) + "/assets/textures/" + folder);
    // The pictures have to be loaded before build(), which looks them up by name and reads their
    // sizes.
    assets->loadQueueNow();
    engine = std::make_unique<engine::Engine>(renderer.get(), nullptr);
    engine->context().fonts().setDirectory(std::string(OMBRISK_SOURCE_DIR) + "/assets/fonts");
    engine->setViewport(engine::Stage::fitViewport(engine::Stage::defaultWidth,
                                                   engine::Stage::defaultHeight, 1280, 720));
    build();
    engine->draw();  // glyphs rasterised, layouts made
    addText();
    // OMBRISK_BENCH_SHOTS=dir saves both sides' frames, to see that they draw the same.
    if (const char* dir = SDL_getenv("OMBRISK_BENCH_SHOTS")) {
      // Both sides overwrite the one surface, so each frame is saved before the other side draws.
      engine->draw();
      IMG_SavePNG(surface.get(), (std::string(dir) + "/frame-engine.png").c_str());
      drawDirect();
      IMG_SavePNG(surface.get(), (std::string(dir) + "/frame-direct.png").c_str());
    }
  }

  // A node of the tree and its twin item.
  template <class Node>
  Node* add(engine::Sprite& parent, int parentItem, std::unique_ptr<Node> node, Item item) {
    // The item is pushed in the same step as its node is added, which keeps the list in the tree's
    // drawing order. The node takes position, rotation and alpha from the item, so the two cannot
    // differ in these.
    item.parent = parentItem;
    items.push_back(item);
    Node* raw = parent.addChild(std::move(node));
    raw->setPosition(item.x, item.y);
    raw->setRotation(item.rotation);
    raw->setAlpha(item.alpha);
    return raw;
  }
  // A picture centred on its holder, as the game's objects draw theirs.
  void centredImage(engine::Sprite& holder, int holderItem, const engine::Texture* texture) {
    auto image = std::make_unique<engine::Image>(texture);
    Item item;
    // The image's own origin is its top left, so it is shifted by half its size: a picture 64 wide
    // gets x = -32. The holder's rotation then turns it about its centre.
    item.x = -texture->width() / 2;
    item.y = -texture->height() / 2;
    item.w = texture->width();
    item.h = texture->height();
    item.texture = texture;
    add(holder, holderItem, std::move(image), item);
  }
  engine::Sprite* holder(engine::Sprite& parent, int parentItem, float x, float y, float rotation) {
    // Width and height stay 0, so drawDirect computes a transform for the children but emits no
    // quad.
    Item item;
    item.x = x, item.y = y, item.rotation = rotation;
    return add(parent, parentItem, std::make_unique<engine::Sprite>(), item);
  }

  void build() {
    engine::Sprite& stage = engine->stage();
    engine::Sprite* world = holder(stage, -1, cameraX, cameraY, 0);
    // The world's holder is the first item pushed, hence index 0; nothing may be added to the list
    // before it.
    const int worldItem = 0;

    Item black;
    // The black reaches 960 beyond the arena at the left and right and 540 at the top and bottom,
    // so it measures 3120 by 1880.
    black.x = -960, black.y = -540, black.w = arenaW + 2 * 960, black.h = arenaH + 2 * 540,
    black.rgb = 0x000000;
    add(*world, worldItem, std::make_unique<engine::Quad>(black.w, black.h, 0x000000), black);

    const engine::Texture* floor = assets->texture("background-blue");
    add(*world, worldItem, std::make_unique<engine::TiledImage>(floor, arenaW, arenaH), Item{});
    items.pop_back();  // its tiles, one item each
    const float tw = floor->width(), th = floor->height();
    // The last column and row are cut at the arena's edge, and their texture range shrinks to
    // match. With a tile 500 wide the columns start at 0, 500 and 1000; the last is 200 wide and
    // has u1 = 0.4.
    for (float ty = 0; ty < arenaH; ty += th) {
      for (float tx = 0; tx < arenaW; tx += tw) {
        Item tile;
        tile.parent = worldItem;
        tile.x = tx, tile.y = ty;
        tile.w = std::min(tw, arenaW - tx), tile.h = std::min(th, arenaH - ty);
        tile.texture = floor;
        tile.u1 = tile.w / tw, tile.v1 = tile.h / th;
        tile.blend = engine::BlendMode::None;
        items.push_back(tile);
      }
    }

    // A fixed seed gives the same scene on every run. The unsigned multiplication wraps by design,
    // and the upper 24 bits divided by 2^24 give a float from 0 up to, but not including, 1.
    unsigned seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < enemyCount; ++i) {
      // Taken before holder() pushes its item, so it is the index which that item will get and
      // which the children need as their parent.
      const int item = int(items.size());
      engine::Sprite* enemy =
          holder(*world, worldItem, next() * arenaW, next() * arenaH, next() * 6.283f);
      centredImage(*enemy, item, assets->texture(enemyKinds[i % 8]));
      // Every 100th enemy (2000 / 20) carries a burst: numbers 0, 100 and so on up to 1900. The
      // burst is a child of the enemy, so it turns with it.
      if (i % (enemyCount / burstCount) == 0) {
        const int burstItem = int(items.size());
        engine::Sprite* burst = holder(*enemy, item, 0, 0, 0);
        for (int p = 0; p < particlesPerBurst; ++p) {
          Item particle;
          const float a = next() * 6.283f;
          // The x and y factors are drawn separately, each from 10 to just under 90, so a particle
          // need not lie exactly in the direction it is turned to.
          particle.x = std::cos(a) * (10 + 80 * next());
          particle.y = std::sin(a) * (10 + 80 * next());
          particle.rotation = a;
          particle.w = 15, particle.h = 4;
          particle.rgb = 0xFF3FA4;
          particle.alpha = 0.4f + 0.6f * next();
          add(*burst, burstItem, std::make_unique<engine::Quad>(15.f, 4.f, particle.rgb), particle);
        }
      }
    }
    {
      const int item = int(items.size());
      engine::Sprite* ship = holder(*world, worldItem, arenaW / 2, arenaH / 2, 0.3f);
      centredImage(*ship, item, assets->texture("player-level5"));
    }
    for (int i = 0; i < shotCount; ++i) {
      const int item = int(items.size());
      engine::Sprite* shot =
          holder(*world, worldItem, next() * arenaW, next() * arenaH, next() * 6.283f);
      centredImage(*shot, item, assets->texture("ammo"));
    }

    // The HUD: an icon and a number on each of three rows.
    const char* const icons[] = {"score", "lives", "time"};
    for (int row = 0; row < 3; ++row) {
      const int item = int(items.size());
      // The rows hang on the stage and not on the world, so the camera offset does not move them.
      // They start at y = 10, 90 and 170.
      engine::Sprite* readOut = holder(stage, -1, 20, 10 + 80.0f * row, 0);
      const engine::Texture* icon = assets->texture(icons[row]);
      Item picture;
      picture.w = icon->width(), picture.h = icon->height(), picture.texture = icon;
      add(*readOut, item, std::make_unique<engine::Image>(icon), picture);
      auto label = std::make_unique<engine::TextField>(row == 0   ? "1234567"
                                                       : row == 1 ? "3"
                                                                  : "87",
                                                       engine::TextFormat{32, true, 0xFFFFFF});
      // The label bypasses add(), so it has no twin item yet; addText() supplies one item per
      // digit. It repeats this offset through hudTextX and its own 8, and the values must stay
      // equal.
      label->setPosition(icon->width() + 10, 8);
      readOut->addChild(std::move(label));
      hudRows.push_back(item);
      hudTextX.push_back(icon->width() + 10);
    }
  }

  // The numbers as glyph quads, laid out as the text field lays them out (digits: no kerning).
  void addText() {
    const char* const texts[] = {"1234567", "3", "87"};
    // Glyphs are rasterised in screen pixels, so the font is asked for at the text size times the
    // screen scale, rounded.
    const int px = int(std::lround(32 * screenScale));
    engine::Font* font = engine->context().fonts().font(true, px);
    if (!font) return;
    const float size = float(engine::GlyphAtlas::pageSize);
    for (int row = 0; row < 3; ++row) {
      // The pen counts screen pixels. Positions and sizes are divided by the scale because
      // drawDirect multiplies by it again: at a scale of 2, an offset of 10 pixels is stored as 5
      // units and drawn at 10.
      int pen = 0;
      for (const char* c = texts[row]; *c; ++c) {
        const engine::Font::Glyph& g = font->glyph(char32_t(*c));
        Item glyph;
        glyph.parent = hudRows[row];
        glyph.x = hudTextX[row] + float(pen + g.offsetX) / screenScale;
        glyph.y = 8 + float(g.offsetY) / screenScale;
        glyph.w = float(g.w) / screenScale, glyph.h = float(g.h) / screenScale;
        glyph.texture = engine->context().fonts().atlas().texture(g.page);
        glyph.u0 = g.atlasX / size, glyph.v0 = g.atlasY / size;
        glyph.u1 = (g.atlasX + g.w) / size, glyph.v1 = (g.atlasY + g.h) / size;
        pen += g.advance;
        items.push_back(glyph);
      }
    }
  }

  // The hand-made frame: each item's transform from its parent's, four corners per quad, one
  // SDL_RenderGeometry per run of one texture and blend mode.
  int drawDirect() {
    SDL_Renderer* r = renderer.get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Rect clip{0, 0, 1280, 720};
    SDL_RenderSetClipRect(r, &clip);
    // The three buffers are members and keep their capacity between frames, so later frames need
    // not grow them again.
    transforms.resize(items.size());
    vertices.clear();
    indices.clear();
    int calls = 0;
    SDL_Texture* runTexture = nullptr;
    engine::BlendMode runBlend = engine::BlendMode::Normal;
    // Closes the current run. SDL takes the blend mode of textured geometry from the texture and
    // that of untextured geometry from the renderer, so the mode is set on one or the other. An
    // empty run makes no call and is not counted.
    auto send = [&] {
      if (vertices.empty()) return;
      SDL_BlendMode mode =
          runBlend == engine::BlendMode::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      if (runTexture) {
        SDL_SetTextureBlendMode(runTexture, mode);
      } else {
        SDL_SetRenderDrawBlendMode(r, mode);
      }
      SDL_RenderGeometry(r, runTexture, vertices.data(), int(vertices.size()), indices.data(),
                         int(indices.size()));
      vertices.clear();
      indices.clear();
      ++calls;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const float c = std::cos(it.rotation), s = std::sin(it.rotation);
      engine::Matrix local{c, s, -s, c, it.x, it.y};
      // Parent times local applies the item's own rotation and offset first. Items without a
      // parent get the screen scale, which their descendants inherit through the product.
      transforms[i] = it.parent >= 0 ? transforms[it.parent] * local
                                     : engine::Matrix{screenScale, 0, 0, screenScale, 0, 0} * local;
      // Containers stop here, after their transform has been stored for their children.
      if (it.w <= 0) continue;
      SDL_Texture* texture = it.texture ? it.texture->sdl() : nullptr;
      float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      if (it.texture) {
        const engine::Rect& at = it.texture->region();
        // The item's range is mapped into the picture's region of its page: with region x 0.25 and
        // width 0.5, a u1 of 0.4 becomes 0.45.
        u0 = at.x + it.u0 * at.width, u1 = at.x + it.u1 * at.width;
        v0 = at.y + it.v0 * at.height, v1 = at.y + it.v1 * at.height;
      } else if (runTexture && runBlend == it.blend && whiteOf(runTexture)) {
        texture = runTexture;  // drawn from the page's white, as the painter does
        u0 = u1 = whiteU, v0 = v1 = whiteV;
      }
      // The old run must be sent before runTexture and runBlend change, since send() reads both,
      // and before this quad's corners are appended.
      if (texture != runTexture || it.blend != runBlend) send();
      runTexture = texture;
      runBlend = it.blend;
      const engine::Matrix& m = transforms[i];
      // Only the item's own alpha counts here, which is enough because the holders are opaque. The
      // 0.5 rounds to nearest: alpha 0.5 gives 127.5 + 0.5 = 128.
      const SDL_Color colour{Uint8(it.rgb >> 16), Uint8(it.rgb >> 8), Uint8(it.rgb),
                             Uint8(it.alpha * 255 + 0.5f)};
      // Indices count from the start of the run, since send() empties the vertices. The run's
      // fifth quad has base 16.
      const int base = int(vertices.size());
      const float corners[4][4] = {
          {0, 0, u0, v0}, {it.w, 0, u1, v0}, {it.w, it.h, u1, v1}, {0, it.h, u0, v1}};
      for (const auto& k : corners)
        vertices.push_back({{m.a * k[0] + m.c * k[1] + m.tx, m.b * k[0] + m.d * k[1] + m.ty},
                            colour,
                            {k[2], k[3]}});
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    // The last run has no successor to trigger its sending.
    send();
    SDL_RenderSetClipRect(r, nullptr);
    return calls;
  }

  bool whiteOf(SDL_Texture* page) {
    // The answer for the last page asked about is kept, a missing white spot as -1, so a row of
    // plain quads scans the items once. The kept answer holds between frames because the list no
    // longer changes after the constructor.
    if (page == whitePage) return whiteU >= 0;
    whitePage = page;
    whiteU = whiteV = -1;
    for (const Item& it : items) {
      if (it.texture && it.texture->sdl() == page && it.texture->hasWhite()) {
        whiteU = it.texture->whiteU(), whiteV = it.texture->whiteV();
        return true;
      }
    }
    return false;
  }

  // Filled by build() with one entry per HUD row and read by addText() under the same row number.
  std::vector<int> hudRows;
  std::vector<float> hudTextX;
  std::vector<engine::Matrix> transforms;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Texture* whitePage = nullptr;
  float whiteU = -1, whiteV = -1;
};

Frame& frame() {
  // Built on the first call and shared by all three benchmarks. Each calls frame() ahead of its
  // loop, so loading and building are not timed.
  static Frame f;
  return f;
}

void FrameEngine(benchmark::State& state) {
  Frame& f = frame();
  int calls = 0;
  for (auto _ : state) {
    calls = f.engine->draw();
    benchmark::DoNotOptimize(f.surface->pixels);
  }
  state.counters["drawCalls"] = calls;
  state.counters["quads"] = f.engine->painter().quads();
  // Pictures may share a page, and the set counts each page once.
  std::set<SDL_Texture*> pages;
  for (const std::string& name : f.assets->textureNames())
    pages.insert(f.assets->texture(name)->sdl());
  state.counters["textures"] = double(pages.size());  // renderer textures holding every picture
}

void FrameDirect(benchmark::State& state) {
  Frame& f = frame();
  int calls = 0;
  for (auto _ : state) {
    calls = f.drawDirect();
    benchmark::DoNotOptimize(f.surface->pixels);
  }
  state.counters["drawCalls"] = calls;
}

// Both sides in turn, frame after frame, so that drift in the machine's speed hits both alike.
void FrameRatio(benchmark::State& state) {
  Frame& f = frame();
  using Clock = std::chrono::steady_clock;
  Clock::duration throughEngine{}, direct{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    f.engine->draw();
    // One reading ends the engine's share and starts the direct one, so no time falls between
    // them.
    auto t1 = Clock::now();
    f.drawDirect();
    auto t2 = Clock::now();
    throughEngine += t1 - t0;
    direct += t2 - t1;
    benchmark::DoNotOptimize(f.surface->pixels);
  }
  const double n = double(state.iterations());
  state.counters["engineMs"] = std::chrono::duration<double, std::milli>(throughEngine).count() / n;
  state.counters["directMs"] = std::chrono::duration<double, std::milli>(direct).count() / n;
  // The ratio of the summed times, not a mean of per-frame ratios: 12 ms against 10 ms gives 1.2,
  // and above 1 the engine is the slower side.
  state.counters["ratio"] = double(throughEngine.count()) / double(direct.count());
  state.counters["drawCalls"] = f.engine->painter().drawCalls();
}

}  // namespace

BENCHMARK(FrameEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameRatio)->Unit(benchmark::kMillisecond);
