/*
 * Plays a clip by holding one decoded frame at a time. The constructor reads and checks the
 * description, showFrame swaps the texture when the index changes, and draw stretches that texture
 * over a rectangle. Until a frame has loaded, draw does nothing.
 */
#include "engine/FrameClip.hpp"

#include <SDL.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/Painter.hpp"
#include "platform/OutsideData.hpp"

namespace engine {

FrameClip::FrameClip(SDL_Renderer* renderer, const std::filesystem::path& description)
    : _renderer(renderer) {
  std::string why;
  std::optional<std::string> text = platform::readBounded(description, maxDescriptionBytes, why);
  if (!text) {
    _error = why;
    return;
  }
  std::optional<nlohmann::json> json = platform::parseJson(*text, &why);
  if (!json || !json->is_object()) {
    _error = description.string() + ": not a clip description (" +
             (json ? "not a JSON object" : why) + ")";
    return;
  }
  // Each field a whole number from 1 up; the frames no larger than a picture may be.
  auto count = [&](const char* field, long long most) -> int {
    auto it = json->find(field);
    if (it == json->end() || !it->is_number_integer() || it->get<long long>() < 1 ||
        it->get<long long>() > most) {
      // Only the first bad field is reported; later ones leave its message alone.
      if (_error.empty()) {
        _error = description.string() + ": the field \"" + field +
                 "\" must be a whole number from 1 to " + std::to_string(most);
      }
      return 0;
    }
    return int(it->get<long long>());
  };
  _frames = count("frames", 100000);
  _frameWidth = count("frameWidth", Texture::maxPictureSide);
  _frameHeight = count("frameHeight", Texture::maxPictureSide);
  // For clips/intro.json the frames are looked for in clips/intro.
  _folder = description.parent_path() / description.stem();
  // A bad width or height must also make the clip invalid, and valid() looks at the frame count
  // alone.
  if (!_error.empty()) _frames = 0;
}

FrameClip::~FrameClip() = default;

void FrameClip::showFrame(int index) {
  if (!valid() || index == _current) return;
  // Set before loading, so a frame that fails to load is not tried again on each call with the
  // same index.
  _current = index;
  char name[32];
  // Pads to four digits: index 7 gives 0007.png.
  std::snprintf(name, sizeof name, "%04d.png", index);
  std::string error;
  Texture::Surface surface = Texture::loadPicture(_folder / name, error);
  if (!surface) return;  // keeps showing the last good frame
  _texture = Texture::fromSurface(_renderer, surface.get(), 1);
  if (_texture) _texture->setLinearFiltering(true);
}

void FrameClip::draw(Painter& painter, const Rect& rect, float alpha) {
  if (!_texture) return;
  // Scales the texture's own size to the rectangle's: a 200 wide texture in a 100 wide rectangle
  // gets a factor of 0.5.
  Matrix m{rect.width / _texture->width(), 0, 0, rect.height / _texture->height(), rect.x, rect.y};
  painter.drawQuad(m, _texture->width(), _texture->height(), _texture.get(), 0, 0, 1, 1, 0xFFFFFF,
                   alpha, BlendMode::Normal);
}

}  // namespace engine
