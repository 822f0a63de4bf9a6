/*
 * Packs pictures onto shared pages in two stages. The constructor works from sizes alone: it gives
 * each picture a spot and each page its trimmed extent, without touching SDL. An Upload then walks
 * that layout through three phases, page surfaces first, then pictures copied onto them, then
 * textures made from them. Its pieces return the bytes of work they stand for, so a caller can
 * spread them over frames or, like upload(), run them in one go. Pictures are matched to sizes and
 * spots by index, so both stages need the same order.
 */
#include "engine/Atlas.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

namespace engine {

namespace {

// With its padding the block takes 4 + 2 * 2 = 8 pixels a side, and all of it is filled white, so
// filtering near its centre reads only white.
constexpr int whiteSide = 4;

// A strip of a page filled from left to right: x is where the next cell goes, and the height is
// fixed by the cell that opened it.
struct Shelf {
  int page;
  int y;
  int height;
  int x = 0;
};

// Copies a 32-bit picture to (x, y) of a page, and its edge pixels into the padding around it.
void copyExtruded(SDL_Surface* page, const SDL_Surface* picture, int x, int y) {
  // Nothing is clipped: the caller must have left `padding` pixels free on every side of the
  // picture, as the constructor's cells do.
  const int w = picture->w, h = picture->h, p = Atlas::padding;
  if (w <= 0 || h <= 0) return;
  for (int dy = -p; dy < h + p; ++dy) {
    // With h = 10, dy runs from -2 to 11: rows -2 and -1 repeat row 0, rows 10 and 11 repeat row
    // 9. The side loops run on those rows too, which fills the corners.
    const int sy = std::clamp(dy, 0, h - 1);
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                      sy * picture->pitch);
    // The pitch is in bytes, so the row is found before the cast; x counts pixels and is added
    // after it.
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
  // Height taken by the shelves of each page, which is also the y of its next shelf. It grows
  // together with _pages.
  std::vector<int> usedHeight;
  // Puts a w x h cell (padding included) on `page` (any page when -1); returns its spot.
  auto place = [&](int w, int h, int onPage) -> Spot {
    // First fit: the earliest shelf with enough height and width left takes the cell, and a new
    // shelf is opened only when none does.
    for (Shelf& shelf : shelves) {
      if ((onPage >= 0 && shelf.page != onPage) || shelf.height < h || shelf.x + w > pageSide)
        continue;
      Spot spot{shelf.page, shelf.x, shelf.y};
      shelf.x += w;
      return spot;
    }
    for (int page = 0; page < int(usedHeight.size()); ++page) {
      if ((onPage >= 0 && page != onPage) || usedHeight[page] + h > pageSide) continue;
      // The last value is the shelf's x: it opens already holding this cell, so the next one goes
      // at w.
      shelves.push_back({page, usedHeight[page], h, w});
      usedHeight[page] += h;
      return {page, 0, shelves.back().y};
    }
    return {};
  };

  for (std::size_t i : order) {
    // A 100 x 60 picture takes a 104 x 64 cell; in a cell at (0, 0) its own pixels start at (2,
    // 2).
    const int w = sizes[i].first + 2 * p, h = sizes[i].second + 2 * p;
    if (sizes[i].first <= 0 || sizes[i].second <= 0 || w > pageSide || h > pageSide)
      continue;  // alone
    Spot spot = place(w, h, -1);
    if (spot.page < 0) {
      usedHeight.push_back(0);
      _pages.emplace_back();
      const int page = int(_pages.size()) - 1;
      spot = place(w, h, page);
      // Placed right after the page's first picture, before others can use up the room. A 2044 x
      // 2044 picture fills a 2048 page by itself, so whiteX and whiteY then stay -1.
      Spot white = place(whiteSide + 2 * p, whiteSide + 2 * p, page);
      if (white.page >= 0) {
        _pages[page].whiteX = white.x + p + whiteSide / 2;
        _pages[page].whiteY = white.y + p + whiteSide / 2;
      }
    }
    _spots[i] = {spot.page, spot.x + p, spot.y + p};
  }
  // Done once all cells are placed, since a shelf's x grows until then.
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
  Upload whole(*this, renderer, pictures);
  while (!whole.step(std::numeric_limits<std::size_t>::max())) {
  }
  return whole.take();
}

void Atlas::Upload::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

namespace {
// Never 0, even for an empty size: copyPicture's loop stops at the first non-zero cost.
std::size_t pixelBytes(int w, int h) {
  return std::size_t(std::max(w, 1)) * std::size_t(std::max(h, 1)) * 4;
}
}  // namespace

Atlas::Upload::Upload(const Atlas& atlas, SDL_Renderer* renderer,
                      std::vector<SDL_Surface*> pictures)
    : _atlas(atlas), _renderer(renderer), _pictures(std::move(pictures)) {
  // Sized even without a renderer, so that take() still gives one entry, a null one, per page.
  _textures.resize(_atlas._pages.size());
  if (!_renderer) {
    _phase = Phase::Done;
    return;
  }
  _surfaces.resize(_atlas._pages.size());
  // Each page is made, then its texture, then the page is sent in rows; each picture is copied.
  for (const Page& page : _atlas._pages) {
    // A 1024 x 1024 page counts 4 MiB to make, 2 for its texture and 4 to send, 10 MiB in all. The
    // pieces must return the same shares for progress() to run evenly.
    const std::size_t bytes = pixelBytes(page.width, page.height);
    _total += bytes + bytes / 2 + bytes;
  }
  for (std::size_t i = 0; i < _atlas._spots.size() && i < _pictures.size(); ++i) {
    if (_atlas._spots[i].page >= 0)
      _total += pixelBytes(_atlas._sizes[i].first, _atlas._sizes[i].second);
  }
  // Rows can be sent a band at a time when the renderer keeps the pages' own format; otherwise
  // SDL converts a page as a whole.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      _rowsByRows = _rowsByRows || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
  }
  // Without pages there is no page 0 for makePage to index, so the upload must start out done.
  if (_atlas._pages.empty()) _phase = Phase::Done;
}

Atlas::Upload::~Upload() = default;

// Failures shift the count: a page without a surface adds less than its share, one refused midway
// through its rows can add more. Hence the cap, and exactly 1 once done.
double Atlas::Upload::progress() const {
  if (done() || _total == 0) return done() ? 1.0 : 0.0;
  return std::min(1.0, double(_spent) / double(_total));
}

bool Atlas::Upload::step(std::size_t bytes) {
  std::size_t spent = 0;
  // The budget is checked before a piece, not during it, so the last one may overshoot. It must be
  // above 0 for anything to run.
  while (!done() && spent < bytes) {
    const std::size_t piece = this->piece();
    spent += piece;
    _spent += piece;
  }
  return done();
}

std::size_t Atlas::Upload::piece() {
  switch (_phase) {
    case Phase::Pages:
      return makePage();
    case Phase::Pictures:
      return copyPicture();
    case Phase::Textures:
      return sendRows();
    case Phase::Done:
      break;
  }
  return 0;
}

std::size_t Atlas::Upload::makePage() {
  const Page& page = _atlas._pages[_page];
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, std::max(page.width, 1), std::max(page.height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  // A failed surface is kept as null: its pictures are skipped and its texture entry stays null,
  // while the other pages go on.
  _surfaces[_page].reset(surface);
  if (surface) {
    SDL_FillRect(surface, nullptr, 0x00000000);
    if (page.whiteX >= 0) {
      const int p = padding;
      // Undoes the constructor's offsets to get back to the cell's corner: a cell at x = 104 has
      // whiteX = 108, and 108 - 2 - 2 = 104.
      SDL_Rect block{page.whiteX - whiteSide / 2 - p, page.whiteY - whiteSide / 2 - p,
                     whiteSide + 2 * p, whiteSide + 2 * p};
      SDL_FillRect(surface, &block, 0xFFFFFFFF);
    }
  }
  if (++_page == _atlas._pages.size()) _phase = Phase::Pictures;
  return pixelBytes(page.width, page.height);
}

std::size_t Atlas::Upload::copyPicture() {
  std::size_t bytes = 0;
  // Pictures left alone cost nothing here: they are passed over in the same piece.
  for (; _picture < _atlas._spots.size() && _picture < _pictures.size() && bytes == 0; ++_picture) {
    const std::size_t i = _picture;
    const Spot& spot = _atlas._spots[i];
    if (spot.page < 0) continue;
    // Counted before the checks below, so a picture that is skipped still adds the share _total
    // holds for it.
    bytes = pixelBytes(_atlas._sizes[i].first, _atlas._sizes[i].second);
    // A picture of another size than the one laid out (a file changed on disk) would spill
    // over its neighbours: it is left out.
    SDL_Surface* picture = _pictures[i];
    if (!picture || !_surfaces[std::size_t(spot.page)] || picture->w != _atlas._sizes[i].first ||
        picture->h != _atlas._sizes[i].second)
      continue;
    // A copy in the page's format, whose 4-byte pixels copyExtruded relies on; the borrowed
    // picture is left as it was.
    std::unique_ptr<SDL_Surface, FreeSurface> converted(
        SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) continue;
    if (SDL_MUSTLOCK(converted.get())) SDL_LockSurface(converted.get());
    copyExtruded(_surfaces[std::size_t(spot.page)].get(), converted.get(), spot.x, spot.y);
    if (SDL_MUSTLOCK(converted.get())) SDL_UnlockSurface(converted.get());
  }
  if (_picture >= _atlas._spots.size() || _picture >= _pictures.size()) {
    _phase = Phase::Textures;
    // makePage left _page at the page count, so it restarts from 0 for sending.
    _page = 0;
    _row = -1;
  }
  return bytes;
}

std::size_t Atlas::Upload::sendRows() {
  SDL_Surface* surface = _surfaces[_page].get();
  std::size_t bytes = 0;
  auto nextPage = [&] {
    // Frees the page's pixels as soon as it is finished with, so `surface` must not be read after
    // nextPage().
    _surfaces[_page].reset();
    _row = -1;
    if (++_page == _surfaces.size()) _phase = Phase::Done;
  };
  if (!surface) {
    nextPage();
    return 0;
  }
  auto finish = [&](SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    _textures[_page] = Texture::Shared(texture, Texture::Deleter{});
  };
  const std::size_t pageBytes = pixelBytes(surface->w, surface->h);
  if (!_rowsByRows) {
    if (SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface)) finish(texture);
    nextPage();
    return pageBytes / 2 + pageBytes;
  }
  if (_row < 0) {
    // Making the texture costs about half as much as sending it.
    SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture) {
      nextPage();
      return pageBytes / 2 + pageBytes;
    }
    finish(texture);
    _row = 0;
    return pageBytes / 2;
  }
  // A band of rows: a page goes in sixteen bands at most.
  const int rows = (surface->h + 15) / 16;
  const int count = std::min(rows, surface->h - _row);
  const SDL_Rect band{0, _row, surface->w, count};
  const auto* pixels =
      static_cast<const Uint8*>(surface->pixels) + std::size_t(_row) * std::size_t(surface->pitch);
  SDL_Texture* texture = _textures[_page].get();
  if (SDL_UpdateTexture(texture, &band, pixels, surface->pitch) != 0) {
    // Drops the half-filled texture, so that the entry is null as for a page refused outright.
    _textures[_page].reset();
    nextPage();
    return pageBytes;
  }
  _row += count;
  bytes = std::size_t(count) * std::size_t(surface->w) * 4;
  if (_row >= surface->h) nextPage();
  return bytes;
}

int Atlas::pageSideFor(SDL_Renderer* renderer) {
  int side = defaultPageSide;
  SDL_RendererInfo info;
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    // Both limits apply to a square page: 1024 x 4096 gives 1024. A limit of 0 is ignored.
    if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
    if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
  }
  return side;
}

}  // namespace engine
