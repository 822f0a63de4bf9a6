// Draws every texture of assets/textures through the game's own engine, headless, into one PNG:
// a grid of every picture (each shrunk to fit its cell when bigger), then the ships, enemies,
// shots and pickups at their point size over both arena floors, exactly as the game draws them.
//
// Usage: ombrisk-contact-sheet ASSETS_DIR OUTPUT_PNG [PIXELS_PER_POINT]   (default 2: HiDPI)
// It prints the texture names in grid order, left to right and top to bottom.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"

namespace {

constexpr float kCell = 150;
constexpr int kColumns = 8;
constexpr float kStrip = 230;
constexpr float kWidth = kCell * kColumns;

// Even entries go to the upper row of a floor strip and odd ones to the lower, so the order here
// sets the layout.
const std::vector<std::string> kActors = {
    "player-level0",  "player-level4", "player-level9",    "player-level13",
    "ammo",           "staty",         "followy",          "lineary",
    "rapidy",         "splitty",       "splitty-particle", "bouncy",
    "smarty",         "trap",          "item-boost",       "item-weapon",
    "item-fragments", "item-clock",    "item-bomb"};

// Children are added back to front: the dark backing, the cells with their pictures, then each
// floor with its actors, since later ones are drawn over earlier ones. gridHeight must hold whole
// rows of cells, because the floor strips start right below it.
std::unique_ptr<engine::Sprite> buildSheet(engine::AssetManager& assets,
                                           const std::vector<std::string>& names,
                                           float gridHeight) {
  auto root = std::make_unique<engine::Sprite>();
  auto back =
      root->addChild(std::make_unique<engine::Quad>(kWidth, gridHeight + 2 * kStrip, 0x16161C));
  back->setPosition(0, 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const engine::Texture* texture = assets.texture(names[i]);
    // The quad is 6 points smaller than its cell and set in by 3, which leaves a gap on each side.
    // As the column count is even, the two shades alternate by column.
    auto cell = root->addChild(
        std::make_unique<engine::Quad>(kCell - 6, kCell - 6, (i % 2) ? 0x22222A : 0x1C1C24));
    float cx = static_cast<float>(i % kColumns) * kCell,
          cy = static_cast<float>(i / kColumns) * kCell;
    cell->setPosition(cx + 3, cy + 3);
    auto image = root->addChild(std::make_unique<engine::Image>(texture));
    // The cap of 1 lets small pictures keep their size; one 272 points wide gets 136 / 272 = 0.5.
    float fit = std::min({1.0f, (kCell - 14) / texture->width(), (kCell - 14) / texture->height()});
    image->setScale(fit);
    image->setPosition(cx + (kCell - texture->width() * fit) / 2,
                       cy + (kCell - texture->height() * fit) / 2);
  }
  const char* floors[] = {"background-blue", "background-pink"};
  for (int f = 0; f < 2; ++f) {
    float top = gridHeight + static_cast<float>(f) * kStrip;
    root->addChild(std::make_unique<engine::TiledImage>(assets.texture(floors[f]), kWidth, kStrip))
        ->setPosition(0, top);
    float x = 14;
    for (std::size_t i = 0; i < kActors.size(); ++i) {
      const engine::Texture* texture = assets.texture(kActors[i]);
      auto image = root->addChild(std::make_unique<engine::Image>(texture));
      float y = top + (i % 2 ? 130 : 40);
      // This centres the picture on a band 94 points high: at height 64 it sits 15 points lower.
      image->setPosition(x, y + (94 - texture->height()) / 2);
      // The step is just over half the width, since the next picture goes to the other row: a
      // width of 100 moves x by 67, and 40 is the least.
      x += std::max(40.0f, texture->width() * 0.55f + 12);
    }
  }
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR OUTPUT_PNG [PIXELS_PER_POINT]\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  float scale = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 2.0f;
  // atof gives 0 for text that is not a number, so that falls back to 2 as well.
  if (scale <= 0) scale = 2;
  if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
    std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }

  // a first pass only counts the pictures, to size the sheet
  std::vector<std::string> names;
  int pixelWidth = 0, pixelHeight = 0;
  float gridHeight = 0;
  {
    // Loading textures takes a renderer and a renderer takes a target, so a tiny surface serves
    // for counting. SDL textures belong to the renderer that made them, so the second pass loads
    // them again for its own.
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(probe);
    engine::AssetManager assets(renderer, nullptr);
    for (const char* folder : {"ui", "tiles", "tiles2", "objects", "traps"})
      assets.enqueue(root + "/textures/" + folder);
    assets.loadQueueNow();
    names = assets.textureNames();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(probe);
  }
  if (names.empty()) {
    std::fprintf(stderr, "no texture under %s/textures\n", root.c_str());
    return 1;
  }
  // Integer division rounds up to whole rows: 17 names give (17 + 7) / 8 = 3 rows, or 450 points.
  gridHeight = kCell * static_cast<float>((names.size() + kColumns - 1) / kColumns);
  pixelWidth = static_cast<int>(kWidth * scale);
  pixelHeight = static_cast<int>((gridHeight + 2 * kStrip) * scale);

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  int status = 0;
  {
    engine::AssetManager assets(renderer, nullptr);
    for (const char* folder : {"ui", "tiles", "tiles2", "objects", "traps"})
      assets.enqueue(root + "/textures/" + folder);
    assets.loadQueueNow();
    engine::Engine engine(
        renderer, [&](engine::Engine&) { return buildSheet(assets, names, gridHeight); }, kWidth,
        gridHeight + 2 * kStrip);
    // The stage is measured in points and the viewport in pixels, and their ratio scales the
    // drawing.
    engine.setViewport({0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)});
    engine.start();
    engine.advanceTime(0);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    engine.draw();
    // SDL may hold drawing commands back, so this flushes them into the surface before it is
    // saved.
    SDL_RenderPresent(renderer);
    if (IMG_SavePNG(surface, argv[2]) != 0) {
      std::fprintf(stderr, "cannot write %s: %s\n", argv[2], IMG_GetError());
      // There is no early return, so the names are still printed and SDL is still shut down.
      status = 1;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    std::printf("%s%s", names[i].c_str(),
                (i + 1) % kColumns == 0 || i + 1 == names.size() ? "\n" : "  ");
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  IMG_Quit();
  SDL_Quit();
  return status;
}
