#include "engine/Atlas.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

namespace engine {

namespace {

constexpr int whiteSide = 4;

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

struct Shelf {
  int page;
  int y;
  int height;
  int x = 0;
};

// Copies a 32-bit picture to (x, y) of a page, and its edge pixels into the padding around it.
void copyExtruded(SDL_Surface* page, const SDL_Surface* picture, int x, int y) {
  const int w = picture->w, h = picture->h, p = Atlas::padding;
  if (w <= 0 || h <= 0) return;
  for (int dy = -p; dy < h + p; ++dy) {
    const int sy = std::clamp(dy, 0, h - 1);
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                      sy * picture->pitch);
    auto* dst =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(page->pixels) + (y + dy) * page->pitch) + x;
    for (int dx = -p; dx < 0; ++dx) dst[dx] = src[0];
    std::memcpy(dst, src, std::size_t(w) * 4);
    for (int dx = w; dx < w + p; ++dx) dst[dx] = src[w - 1];
  }
}

}  // namespace

Atlas::Atlas(const std::vector<std::pair<int, int>>& sizes, int pageSide) : _sizes(sizes) {
  _spots.resize(sizes.size());
  const int p = padding;
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Tallest first, so that each shelf is filled with pictures of about its height.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
    return sizes[a].first > sizes[b].first;
  });

  std::vector<Shelf> shelves;
  std::vector<int> usedHeight;
  // Puts a w x h cell (padding included) on `page` (any page when -1); returns its spot.
  auto place = [&](int w, int h, int onPage) -> Spot {
    for (Shelf& shelf : shelves) {
      if ((onPage >= 0 && shelf.page != onPage) || shelf.height < h || shelf.x + w > pageSide)
        continue;
      Spot spot{shelf.page, shelf.x, shelf.y};
      shelf.x += w;
      return spot;
    }
    for (int page = 0; page < int(usedHeight.size()); ++page) {
      if ((onPage >= 0 && page != onPage) || usedHeight[page] + h > pageSide) continue;
      shelves.push_back({page, usedHeight[page], h, w});
      usedHeight[page] += h;
      return {page, 0, shelves.back().y};
    }
    return {};
  };

  for (std::size_t i : order) {
    const int w = sizes[i].first + 2 * p, h = sizes[i].second + 2 * p;
    if (sizes[i].first <= 0 || sizes[i].second <= 0 || w > pageSide || h > pageSide)
      continue;  // alone
    Spot spot = place(w, h, -1);
    if (spot.page < 0) {
      usedHeight.push_back(0);
      _pages.emplace_back();
      const int page = int(_pages.size()) - 1;
      spot = place(w, h, page);
      Spot white = place(whiteSide + 2 * p, whiteSide + 2 * p, page);
      if (white.page >= 0) {
        _pages[page].whiteX = white.x + p + whiteSide / 2;
        _pages[page].whiteY = white.y + p + whiteSide / 2;
      }
    }
    _spots[i] = {spot.page, spot.x + p, spot.y + p};
  }
  for (const Shelf& shelf : shelves) {
    Page& page = _pages[shelf.page];
    page.width = std::max(page.width, shelf.x);
    page.height = std::max(page.height, shelf.y + shelf.height);
  }
}

Texture::Placement Atlas::placement(std::size_t i) const {
  Texture::Placement at;
  const Spot& spot = _spots.at(i);
  if (spot.page < 0) return at;
  const Page& page = _pages[spot.page];
  at.x = spot.x;
  at.y = spot.y;
  at.pageWidth = page.width;
  at.pageHeight = page.height;
  at.whiteX = page.whiteX;
  at.whiteY = page.whiteY;
  return at;
}

std::vector<Texture::Shared> Atlas::upload(SDL_Renderer* renderer,
                                           const std::vector<SDL_Surface*>& pictures) const {
  std::vector<Texture::Shared> textures(_pages.size());
  if (!renderer) return textures;
  std::vector<SurfacePtr> surfaces;
  for (const Page& page : _pages) {
    surfaces.emplace_back(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(page.width, 1), std::max(page.height, 1), 32,
                                       SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (surfaces.back()) SDL_FillRect(surfaces.back().get(), nullptr, 0x00000000);
  }
  for (std::size_t i = 0; i < _pages.size(); ++i) {
    SDL_Surface* surface = surfaces[i].get();
    if (!surface || _pages[i].whiteX < 0) continue;
    const int p = padding;
    SDL_Rect block{_pages[i].whiteX - whiteSide / 2 - p, _pages[i].whiteY - whiteSide / 2 - p,
                   whiteSide + 2 * p, whiteSide + 2 * p};
    SDL_FillRect(surface, &block, 0xFFFFFFFF);
  }
  for (std::size_t i = 0; i < _spots.size() && i < pictures.size(); ++i) {
    const Spot& spot = _spots[i];
    // A picture of another size than the one laid out (a file changed on disk) would spill
    // over its neighbours: it is left out.
    if (spot.page < 0 || !pictures[i] || !surfaces[spot.page] ||
        pictures[i]->w != _sizes[i].first || pictures[i]->h != _sizes[i].second)
      continue;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(pictures[i], SDL_PIXELFORMAT_ARGB8888, 0),
                         SDL_FreeSurface);
    if (!converted) continue;
    if (SDL_MUSTLOCK(converted.get())) SDL_LockSurface(converted.get());
    copyExtruded(surfaces[spot.page].get(), converted.get(), spot.x, spot.y);
    if (SDL_MUSTLOCK(converted.get())) SDL_UnlockSurface(converted.get());
  }
  for (std::size_t i = 0; i < _pages.size(); ++i) {
    if (!surfaces[i]) continue;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surfaces[i].get());
    if (!texture) continue;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textures[i] = Texture::Shared(texture, Texture::Deleter{});
  }
  return textures;
}

int Atlas::pageSideFor(SDL_Renderer* renderer) {
  int side = defaultPageSide;
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
  }
  return side;
}

}  // namespace engine
