/*
 * Turns a PNG file into an SDL surface, a surface into a texture for the renderer, and a surface's
 * alpha into a mesh of boxes that leaves out clear areas. Loading needs no renderer, which lets
 * PictureDecoder do it on its threads; the upload is a later step, fromSurface, which solid and
 * placeholder also end in. A Texture has either an SDL texture made for it or a share in a page,
 * with its place there kept as fractions of the page.
 */
#include "engine/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/OutsideData.hpp"

namespace engine {

void Texture::SurfaceDeleter::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

// The size is read from the header before decoding, so a picture over the limit is refused without
// its pixels being allocated.
Texture::Surface Texture::loadPicture(const std::filesystem::path& file, std::string& error) {
  const std::string name = file.string();
  if (!platform::isRegularFile(file, error)) return nullptr;
  std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> in(SDL_RWFromFile(name.c_str(), "rb"),
                                                     SDL_RWclose);
  if (!in) {
    error = name + ": cannot be read (" + SDL_GetError() + ")";
    return nullptr;
  }
  // The signature, then the IHDR chunk, which a PNG must start with: its width and height.
  unsigned char header[24] = {};
  static const unsigned char signature[12] = {0x89, 'P',  'N', 'G', '\r', '\n',
                                              0x1A, '\n', 0,   0,   0,    13};
  // A file shorter than the 24 bytes fails the count here, so the size fields read below were
  // really filled from the file.
  bool png = SDL_RWread(in.get(), header, 1, sizeof header) == sizeof header &&
             std::equal(std::begin(signature), std::end(signature), header) &&
             std::equal(header + 12, header + 16, "IHDR");
  if (!png) {
    error = name + ": not a PNG picture";
    return nullptr;
  }
  // Bytes 0, 0, 2, 0 give 2 << 8 = 512. Each byte is widened to unsigned first, since shifting a
  // promoted int by 24 could run into its sign bit.
  auto bigEndian = [&](int at) {
    return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
           (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
  };
  std::uint32_t width = bigEndian(16), height = bigEndian(20);
  // Compared as unsigned, so a size with its top bit set counts as huge and not as negative.
  if (width > std::uint32_t(maxPictureSide) || height > std::uint32_t(maxPictureSide)) {
    error = name + ": " + std::to_string(width) + "x" + std::to_string(height) +
            " pixels, larger than the limit of " + std::to_string(maxPictureSide) + " a side";
    return nullptr;
  }
  // The header check moved the stream on by 24 bytes, and the decoder expects to start at the
  // signature.
  if (SDL_RWseek(in.get(), 0, RW_SEEK_SET) != 0) {
    error = name + ": cannot be read (" + SDL_GetError() + ")";
    return nullptr;
  }
  // IMG_LoadPNG_RW does not close the stream it is given; `in` does so on every return.
  Surface surface(IMG_LoadPNG_RW(in.get()));
  if (!surface) error = name + ": cannot be decoded (" + IMG_GetError() + ")";
  return surface;
}

// A shared_ptr built from a null pointer and a deleter still calls the deleter, hence the check.
void Texture::Deleter::operator()(SDL_Texture* texture) const {
  if (texture) SDL_DestroyTexture(texture);
}

Texture::Texture(Handle handle, int pixelWidth, int pixelHeight, float scale)
    : _handle(handle.release(), Deleter{}),
      _pixelWidth(pixelWidth),
      _pixelHeight(pixelHeight),
      _scale(scale > 0 ? scale : 1) {
  if (_handle) SDL_SetTextureBlendMode(_handle.get(), SDL_BLENDMODE_BLEND);
}

Texture::Texture(Shared page, const Placement& at, int pixelWidth, int pixelHeight, float scale)
    : _handle(std::move(page)),
      _pixelWidth(pixelWidth),
      _pixelHeight(pixelHeight),
      _scale(scale > 0 ? scale : 1),
      _isRegion(true) {
  // Without a page size the region keeps its initial value, which also avoids dividing by zero. A
  // 64x32 picture at (128, 256) on a 512x512 page gets {0.25, 0.5, 0.125, 0.0625}.
  if (at.pageWidth > 0 && at.pageHeight > 0) {
    const float pw = float(at.pageWidth), ph = float(at.pageHeight);
    _region = {float(at.x) / pw, float(at.y) / ph, float(pixelWidth) / pw, float(pixelHeight) / ph};
    if (at.whiteX >= 0 && at.whiteY >= 0) {
      // The half pixel aims at the centre of the white pixel, where linear filtering mixes in no
      // neighbour: x = 3 on a page 512 wide gives 3.5 / 512.
      _whiteU = (float(at.whiteX) + 0.5f) / pw;
      _whiteV = (float(at.whiteY) + 0.5f) / ph;
    }
  }
}

std::unique_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                              float scale) {
  if (!renderer || !surface) return nullptr;
  // SDL copies the pixels into the texture, so the surface stays the caller's to free.
  Handle handle(SDL_CreateTextureFromSurface(renderer, surface));
  if (!handle) return nullptr;
  return std::make_unique<Texture>(std::move(handle), surface->w, surface->h, scale);
}

std::unique_ptr<Texture> Texture::solid(SDL_Renderer* renderer, int pixelWidth, int pixelHeight,
                                        unsigned argb, float scale) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888),
      SDL_FreeSurface);
  if (!surface) return nullptr;
  // SDL_FillRect takes a value in the surface's own format; the surface is ARGB8888, so argb goes
  // in unconverted.
  SDL_FillRect(surface.get(), nullptr, argb);
  return fromSurface(renderer, surface.get(), scale);
}

std::unique_ptr<Texture> Texture::placeholder(SDL_Renderer* renderer) {
  constexpr int size = 32;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!surface) return nullptr;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    // Squares of 8 pixels, four a side: pixel (8, 0) sums to 1 and is magenta, (8, 8) sums to 2
    // and is black. Rows are stepped by pitch, as they may be padded.
    for (int x = 0; x < size; ++x) row[x] = ((x / 8 + y / 8) % 2) ? 0xFFFF00FF : 0xFF000000;
  }
  auto texture = fromSurface(renderer, surface.get(), 1);
  if (texture) texture->setLinearFiltering(false);
  return texture;
}

void Texture::setLinearFiltering(bool linear) {
  if (_handle)
    SDL_SetTextureScaleMode(_handle.get(), linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

}  // namespace engine

namespace engine {

// The object stays where it is, so pointers to it go on to show the new picture. The old SDL
// texture is released here unless another Texture still shares it.
void Texture::replaceWith(Texture&& other) {
  _handle = std::move(other._handle);
  _pixelWidth = other._pixelWidth;
  _pixelHeight = other._pixelHeight;
  _scale = other._scale;
  _region = other._region;
  _isRegion = other._isRegion;
  _whiteU = other._whiteU;
  _whiteV = other._whiteV;
  // The same picture uploaded again (a device reset) brings no mesh of its own: it keeps this.
  if (other._mesh) _mesh = std::move(other._mesh);
}

// Marks the cells with any visible pixel, joins them into rectangles and returns these as
// fractions of the picture. Null means there is no mesh to use: bad input, a format without alpha,
// a failed conversion, or too little saved. A wholly clear picture passes with no boxes and
// coverage 0, provided worthIt is not negative.
std::shared_ptr<const TightMesh> TightMesh::of(SDL_Surface* picture, int cell, float worthIt) {
  if (!picture || picture->w <= 0 || picture->h <= 0 || cell < 1) return nullptr;
  if (!SDL_ISPIXELFORMAT_ALPHA(picture->format->format)) return nullptr;  // opaque all over
  // RGBA32 names the order of bytes in memory on any platform, so alpha is byte 3 of each pixel.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
      SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba || SDL_LockSurface(rgba.get()) != 0) return nullptr;
  const int w = rgba->w, h = rgba->h;
  // Rounded up so that a partial cell at the edge counts: 100 pixels in cells of 16 make 7
  // columns, the last 4 pixels wide.
  const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
  // Which cells hold a pixel that is not wholly clear.
  std::vector<std::uint8_t> seen(std::size_t(cols) * std::size_t(rows), 0);
  for (int y = 0; y < h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch;
    for (int x = 0; x < w; ++x)
      if (row[4 * x + 3] != 0)
        seen[std::size_t(y / cell) * std::size_t(cols) + std::size_t(x / cell)] = 1;
  }
  SDL_UnlockSurface(rgba.get());
  // Runs of cells along each row, a run joined with the one of the same span right above it.
  struct Run {
    int c0, c1, r0, r1;  // cells [c0, c1) x [r0, r1)
  };
  // `open` holds the runs that reach down to the row above, `runs` the finished ones.
  std::vector<Run> runs, open;
  for (int r = 0; r < rows; ++r) {
    std::vector<Run> next;
    for (int c = 0; c < cols;) {
      if (!seen[std::size_t(r) * std::size_t(cols) + std::size_t(c)]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < cols && seen[std::size_t(r) * std::size_t(cols) + std::size_t(end)]) ++end;
      auto above = std::find_if(open.begin(), open.end(),
                                [&](const Run& run) { return run.c0 == c && run.c1 == end; });
      // Cells 2 to 4 filled in rows 0 and 1 become one run with r1 = 2. The run leaves `open` as
      // it grows, so what remains there after the row has ended.
      if (above != open.end()) {
        Run grown = *above;
        grown.r1 = r + 1;
        open.erase(above);
        next.push_back(grown);
      } else {
        next.push_back({c, end, r, r + 1});
      }
      c = end;
    }
    runs.insert(runs.end(), open.begin(), open.end());
    open = std::move(next);
  }
  // Runs that reach the bottom row have no later row to close them.
  runs.insert(runs.end(), open.begin(), open.end());
  auto mesh = std::make_shared<TightMesh>();
  double area = 0;
  for (const Run& run : runs) {
    // The last column and row may stick out past the picture, so they are cut to it: 7 cells of 16
    // end at 100, not 112.
    const int x0 = run.c0 * cell, x1 = std::min(w, run.c1 * cell);
    const int y0 = run.r0 * cell, y1 = std::min(h, run.r1 * cell);
    mesh->boxes.push_back(
        {float(x0) / float(w), float(y0) / float(h), float(x1) / float(w), float(y1) / float(h)});
    // The runs never overlap, so their areas simply add up.
    area += double(x1 - x0) * double(y1 - y0);
  }
  mesh->coverage = float(area / (double(w) * double(h)));
  // With worthIt 0.8, a mesh covering 0.9 of the picture is dropped and one covering 0.5 is kept.
  if (mesh->coverage > worthIt) return nullptr;
  return mesh;
}

}  // namespace engine
