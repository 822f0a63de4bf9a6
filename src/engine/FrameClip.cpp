#include "engine/FrameClip.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Painter.hpp"

namespace engine {

FrameClip::FrameClip(SDL_Renderer* renderer, const std::filesystem::path& description) : _renderer(renderer) {
  std::ifstream in(description);
  if (!in) {
    _error = "cannot read " + description.string();
    return;
  }
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    _error = description.string() + " is not a clip description";
    return;
  }
  _frames = json.value("frames", 0);
  _frameWidth = json.value("frameWidth", 0);
  _frameHeight = json.value("frameHeight", 0);
  _folder = description.parent_path() / description.stem();
  if (_frames <= 0 || _frameWidth <= 0 || _frameHeight <= 0) {
    _error = description.string() + " names no frames";
    _frames = 0;
  }
}

FrameClip::~FrameClip() = default;

void FrameClip::showFrame(int index) {
  if (!valid() || index == _current) return;
  _current = index;
  char name[32];
  std::snprintf(name, sizeof name, "%04d.png", index);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(IMG_Load((_folder / name).string().c_str()),
                                                                 SDL_FreeSurface);
  if (!surface) return;  // keeps showing the last good frame
  _texture = Texture::fromSurface(_renderer, surface.get(), 1);
  if (_texture) _texture->setLinearFiltering(true);
}

void FrameClip::draw(Painter& painter, const Rect& rect, float alpha) {
  if (!_texture) return;
  Matrix m{rect.width / _texture->width(), 0, 0, rect.height / _texture->height(), rect.x, rect.y};
  painter.drawQuad(m, _texture->width(), _texture->height(), _texture.get(), 0, 0, 1, 1, 0xFFFFFF, alpha,
                   BlendMode::Normal);
}

}  // namespace engine
