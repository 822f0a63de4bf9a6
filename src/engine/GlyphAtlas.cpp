/*
 * Packs pictures onto fixed-size surfaces in memory and mirrors each page as a renderer texture on
 * demand. add() copies pixels into the last page, starting a new one when place() finds no room,
 * and raises that page's version. texture() compares the version with the one last uploaded and
 * sends the pixels again only when they differ. Textures and versions run parallel to the pages by
 * index, and can be rebuilt after dropTextures() because the surfaces keep the pixels.
 */
#include "engine/GlyphAtlas.hpp"

#include <SDL.h>

#include "engine/Texture.hpp"

namespace engine {

void GlyphAtlas::SurfaceDeleter::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer) : _renderer(renderer) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::place(Page& page, int w, int h, Rect& out) {
  // Shelf packing: glyphs of a line of text have similar heights, so shelves waste little.
  if (page.shelfX + w + 1 > pageSize) {
    // The extra pixel keeps rows apart: a shelf at y 1 with height 12 fills rows 1 to 12, row 13
    // stays clear and the next shelf starts at 14.
    page.shelfY += page.shelfHeight + 1;
    page.shelfX = 1;
    page.shelfHeight = 0;
  }
  if (page.shelfY + h + 1 > pageSize) return false;
  out = {float(page.shelfX), float(page.shelfY), float(w), float(h)};
  page.shelfX += w + 1;
  if (h > page.shelfHeight) page.shelfHeight = h;
  return true;
}

GlyphAtlas::Slot GlyphAtlas::add(SDL_Surface* picture, const Rect& source) {
  Slot slot;
  SDL_Rect from{int(source.x), int(source.y), int(source.width), int(source.height)};
  if (!picture || from.w <= 0 || from.h <= 0) return slot;
  // The limit is 1022 pixels a side, which with a clear pixel on both sides fills a page exactly;
  // so the place() on a fresh page below cannot fail.
  if (from.w + 2 > pageSize || from.h + 2 > pageSize) return slot;
  Rect target;
  if (_pages.empty() || !place(_pages.back(), from.w, from.h, target)) {
    Page page;
    page.surface.reset(
        SDL_CreateRGBSurfaceWithFormat(0, pageSize, pageSize, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!page.surface) return slot;
    // Transparent white, not transparent black: linear filtering at a glyph's edge then mixes in
    // white and does not darken it.
    SDL_FillRect(page.surface.get(), nullptr, 0x00FFFFFF);
    _pages.push_back(std::move(page));
    place(_pages.back(), from.w, from.h, target);
  }
  Page& page = _pages.back();
  SDL_Rect to{int(target.x), int(target.y), from.w, from.h};
  // Copies alpha as it is instead of blending onto the clear page. The mode stays set on the
  // caller's picture afterwards.
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(picture, &from, page.surface.get(), &to);
  ++page.version;
  slot.page = int(_pages.size()) - 1;
  slot.rect = target;
  return slot;
}

const Texture* GlyphAtlas::texture(int page) {
  if (page < 0 || std::size_t(page) >= _pages.size()) return nullptr;
  if (!_renderer) return nullptr;
  if (_textures.size() < _pages.size()) {
    _textures.resize(_pages.size());
    _versions.resize(_pages.size(), 0);
  }
  Page& p = _pages[std::size_t(page)];
  auto& texture = _textures[std::size_t(page)];
  if (!texture) {
    texture = Texture::fromSurface(_renderer, p.surface.get(), 1);
    if (!texture) return nullptr;
    texture->setLinearFiltering(true);
    _versions[std::size_t(page)] = p.version;
  } else if (_versions[std::size_t(page)] != p.version) {
    // Updated in place: quads of this frame already queued with the texture stay valid.
    Uint32 format = 0;
    SDL_QueryTexture(texture->sdl(), &format, nullptr, nullptr, nullptr);
    if (format == p.surface->format->format) {
      SDL_UpdateTexture(texture->sdl(), nullptr, p.surface->pixels, p.surface->pitch);
    } else {
      std::unique_ptr<SDL_Surface, SurfaceDeleter> converted(
          SDL_ConvertSurfaceFormat(p.surface.get(), format, 0));
      if (converted)
        SDL_UpdateTexture(texture->sdl(), nullptr, converted->pixels, converted->pitch);
    }
    _versions[std::size_t(page)] = p.version;
  }
  return texture.get();
}

void GlyphAtlas::dropTextures() {
  _textures.clear();
  _versions.clear();
}

}  // namespace engine
