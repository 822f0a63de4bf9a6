#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Atlas.hpp"
#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "engine/Texture.hpp"
#include "support/Canvas.hpp"

TEST(Painter, DrawsAThousandImagesOfOneTextureInOneBatch) {
  Canvas canvas(320, 180);
  auto texture = engine::Texture::solid(canvas.renderer.get(), 8, 8, 0xFFFFFFFF);
  engine::Engine e(canvas.renderer.get(), nullptr, 960, 540);
  e.setViewport(engine::Stage::fitViewport(960, 540, 320, 180));
  for (int i = 0; i < 1000; ++i) {
    auto* img = e.stage().addChild(std::make_unique<engine::Image>(texture.get()));
    img->setPosition(float(i % 40) * 24, float(i / 40) * 20);
    img->setRotation(float(i) * 0.1f);
    img->setAlpha(0.5f);
  }
  EXPECT_EQ(e.draw(), 1);
  EXPECT_EQ(e.painter().quads(), 1000);

  // A solid quad between two images of the texture splits the batch in three.
  e.stage().addChildAt(std::make_unique<engine::Quad>(5, 5), 500);
  EXPECT_EQ(e.draw(), 3);
}

TEST(Painter, DrawsTheStageInsideLetterboxBars) {
  Canvas canvas(1280, 800);  // a 16:10 screen: 40-pixel bars above and below
  engine::Engine e(canvas.renderer.get(), nullptr, 960, 540);
  e.setViewport(engine::Stage::fitViewport(960, 540, 1280, 800));
  e.setBarColor(0x000000);
  auto* floor = e.stage().addChild(std::make_unique<engine::Quad>(960, 540, 0x202040));
  (void)floor;
  auto* quad = e.stage().addChild(std::make_unique<engine::Quad>(30, 30, 0xFF0000));
  quad->setPosition(480, 270);
  e.draw();

  EXPECT_EQ(canvas.rgb(640, 20), 0x000000u);   // bar above
  EXPECT_EQ(canvas.rgb(640, 780), 0x000000u);  // bar below
  EXPECT_EQ(canvas.rgb(5, 45), 0x202040u);     // stage just inside the top-left corner
  EXPECT_EQ(canvas.rgb(5, 754), 0x202040u);    // and just inside the bottom edge
  // The quad at stage (480, 270) to (510, 300) lands at screen (640, 400) to (680, 440).
  EXPECT_EQ(canvas.rgb(645, 405), 0xFF0000u);
  EXPECT_EQ(canvas.rgb(675, 435), 0xFF0000u);
  EXPECT_EQ(canvas.rgb(636, 405), 0x202040u);
  EXPECT_EQ(canvas.rgb(685, 445), 0x202040u);
}

TEST(Engine, StoppedItDeliversNoFramesAndAdvancesNoTween) {
  engine::Engine e(nullptr, [](engine::Engine&) { return std::make_unique<engine::Sprite>(); });
  int frames = 0;
  auto hook55 = e.enterFrame.connect([&](double) { ++frames; });
  e.advanceTime(1.0 / 60);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(e.root(), nullptr);  // the root comes with the first frame after start
  e.start();
  e.advanceTime(1.0 / 60);
  EXPECT_EQ(frames, 1);
  ASSERT_NE(e.root(), nullptr);
  e.context().juggler().tween(*e.root(), 1.0, {{"x", 60}});
  e.stop();
  e.advanceTime(0.5);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(e.root()->x(), 0);
  e.start();
  e.advanceTime(0.5);
  EXPECT_NEAR(e.root()->x(), 30, 1e-3);
}

TEST(Painter, APagePictureJoinsAnEarlierBatchOfItsPageOnlyWhenNothingBetweenCoversIt) {
  Canvas canvas(120, 60);
  auto solid = [](unsigned argb) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
        SDL_CreateRGBSurfaceWithFormat(0, 10, 10, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, argb);
    return s;
  };
  auto red = solid(0xFFFF0000), blue = solid(0xFF0000FF);
  engine::Atlas atlas({{10, 10}, {10, 10}});
  auto pages = atlas.upload(canvas.renderer.get(), {red.get(), blue.get()});
  ASSERT_EQ(pages.size(), 1u);
  engine::Texture redIcon(pages[0], atlas.placement(0), 10, 10, 1);
  engine::Texture blueIcon(pages[0], atlas.placement(1), 10, 10, 1);
  auto label =
      engine::Texture::solid(canvas.renderer.get(), 30, 10, 0xFF00FF00);  // a texture of its own

  engine::Engine e(canvas.renderer.get(), nullptr, 120, 60);
  e.setViewport({0, 0, 120, 60});
  // Icon, label, icon, label on two rows, as a HUD draws them: the page and the label once each.
  auto* i1 = e.stage().addChild(std::make_unique<engine::Image>(&redIcon));
  auto* l1 = e.stage().addChild(std::make_unique<engine::Image>(label.get()));
  l1->setPosition(15, 0);
  auto* i2 = e.stage().addChild(std::make_unique<engine::Image>(&blueIcon));
  i2->setPosition(0, 20);
  auto* l2 = e.stage().addChild(std::make_unique<engine::Image>(label.get()));
  l2->setPosition(15, 20);
  (void)i1;
  EXPECT_EQ(e.draw(), 2);
  EXPECT_EQ(canvas.rgb(5, 5), 0xFF0000u);
  EXPECT_EQ(canvas.rgb(5, 25), 0x0000FFu);
  EXPECT_EQ(canvas.rgb(20, 25), 0x00FF00u);

  // The second icon under the first label: it must stay above it, in a batch of its own.
  i2->setPosition(20, 2);
  EXPECT_EQ(e.draw(), 4);
  EXPECT_EQ(canvas.rgb(25, 5), 0x0000FFu);
  EXPECT_EQ(canvas.rgb(40, 5), 0x00FF00u);
}

TEST(Painter, AFloorOfTilesAtFractionalPlacesShowsNoSeamOnTheSoftwareRenderer) {
  // 1280x720 makes 4/3 screen pixels per point: tile edges fall between pixels.
  struct Case {
    const char* what;
    float x, y, tile;
  };
  const Case cases[] = {{"at the origin", 0, 0, 33},
                        {"moved by a camera", -7.3f, -11.45f, 37},
                        {"wide tiles", -3.7f, -0.2f, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(1280, 720);
    auto tile = engine::Texture::solid(canvas.renderer.get(), int(c.tile), int(c.tile), 0xFFFFFFFF);
    engine::Engine e(canvas.renderer.get(), nullptr, 960, 540);
    e.setViewport(engine::Stage::fitViewport(960, 540, 1280, 720));
    e.setBarColor(0x000000);
    auto* floor = e.stage().addChild(std::make_unique<engine::TiledImage>(tile.get(), 980, 560));
    floor->setPosition(c.x, c.y);
    e.draw();
    // Every pixel of the screen is covered by some tile: no black line between two of them.
    EXPECT_EQ(canvas.inked(0, 0, 1280, 720, 0xFFFFFF), 0);
  }
}

TEST(Painter, LeavesOutWhatLiesWhollyOffScreenAndDrawsTheSamePicture) {
  // A crowd of rotated quads around and across the edges of a small screen; each quad is tagged
  // with whether any corner of its turned rectangle reaches the screen, worked out here by hand.
  Canvas canvas(200, 100);
  engine::Engine e(canvas.renderer.get(), nullptr, 200, 100);
  e.setViewport(engine::Stage::fitViewport(200, 100, 200, 100));
  auto pixels = [&] {
    std::vector<unsigned> all;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) all.push_back(canvas.rgb(x, y));
    }
    return all;
  };
  struct Placed {
    engine::Quad* quad;
    bool reaches;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < 400; ++i) {
    const float x = float(i % 20) * 16 - 60, y = float(i / 20) * 9 - 40;
    const float turn = float(i) * 0.37f;
    auto* quad = e.stage().addChild(std::make_unique<engine::Quad>(
        12, 5, 0x102030u * unsigned(i % 7 + 1) + 0x0F0000u * unsigned(i % 3)));
    quad->setPosition(x, y);
    quad->setRotation(turn);
    quad->setAlpha(0.6f);
    const float c = std::cos(quad->rotation()), s = std::sin(quad->rotation());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto [u, v] : {std::pair{0.f, 0.f}, {12.f, 0.f}, {12.f, 5.f}, {0.f, 5.f}}) {
      x0 = std::min(x0, x + c * u - s * v), x1 = std::max(x1, x + c * u - s * v);
      y0 = std::min(y0, y + s * u + c * v), y1 = std::max(y1, y + s * u + c * v);
    }
    placed.push_back({quad, x1 > 0 && x0 < 200 && y1 > 0 && y0 < 100});
  }
  SDL_SetRenderDrawColor(canvas.renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(canvas.renderer.get());
  e.draw();
  const std::vector<unsigned> crowd = pixels();
  const int drawn = e.painter().quads();
  const int culled = e.painter().culled();
  EXPECT_EQ(drawn + culled, 400);
  EXPECT_GT(culled, 100);
  const int reaching =
      int(std::count_if(placed.begin(), placed.end(), [](const Placed& p) { return p.reaches; }));
  // Only quads that miss the screen by more than the pixel of margin are left out.
  EXPECT_GE(drawn, reaching);
  EXPECT_LE(drawn, reaching + 40);

  // Without every quad that cannot reach the screen, the picture is the same to the pixel.
  for (const Placed& p : placed) {
    if (!p.reaches) p.quad->removeFromParent();
  }
  SDL_RenderClear(canvas.renderer.get());
  e.draw();
  EXPECT_EQ(e.painter().quads(), reaching);
  EXPECT_EQ(pixels(), crowd);
}

TEST(Atlas, PagesBuiltInPiecesHoldTheSamePixelsAsPagesBuiltAtOnce) {
  // Three noisy pictures and one too wide for a page, which is passed over.
  std::uint32_t noise = 99;
  std::vector<std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>> owned;
  std::vector<std::pair<int, int>> sizes;
  std::vector<SDL_Surface*> pictures;
  for (auto [w, h] : {std::pair{40, 30}, {25, 50}, {60, 20}, {300, 10}}) {
    owned.emplace_back(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32),
                       SDL_FreeSurface);
    auto* px = static_cast<std::uint32_t*>(owned.back()->pixels);
    for (int i = 0; i < w * h; ++i) px[i] = noise = noise * 1664525u + 1013904223u;
    sizes.emplace_back(w, h);
    pictures.push_back(owned.back().get());
  }
  const engine::Atlas atlas(sizes, 128);
  ASSERT_EQ(atlas.pages().size(), 1u);
  ASSERT_LT(atlas.spots()[3].page, 0);

  // Each page drawn alone, unblended, onto a canvas of its own: its pixels as they are.
  auto pixelsOf = [](const engine::Texture::Shared& page) {
    int w = 0, h = 0;
    SDL_QueryTexture(page.get(), nullptr, nullptr, &w, &h);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> target(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> canvas(
        SDL_CreateSoftwareRenderer(target.get()), SDL_DestroyRenderer);
    SDL_SetTextureBlendMode(page.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(canvas.get(), page.get(), nullptr, nullptr);
    const auto* p = static_cast<const std::uint32_t*>(target->pixels);
    return std::vector<std::uint32_t>(p, p + std::size_t(w) * std::size_t(h));
  };

  // Both built on one software renderer, whose textures any other renderer can draw.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
  const auto whole = atlas.upload(renderer.get(), pictures);
  engine::Atlas::Upload pieces(atlas, renderer.get(), pictures);
  int steps = 1;
  double last = pieces.progress();
  EXPECT_EQ(last, 0.0);
  while (!pieces.step(1)) {
    ++steps;
    EXPECT_GT(pieces.progress(), last);
    last = pieces.progress();
  }
  EXPECT_EQ(pieces.progress(), 1.0);
  // The page made, three pictures, the texture, then its rows in up to sixteen bands.
  EXPECT_GT(steps, 1 + 3 + 1 + 1);
  EXPECT_LE(steps, 1 + 3 + 1 + 16);
  const auto built = pieces.take();
  ASSERT_EQ(built.size(), 1u);
  ASSERT_TRUE(whole[0] && built[0]);
  EXPECT_EQ(pixelsOf(built[0]), pixelsOf(whole[0]));
}
