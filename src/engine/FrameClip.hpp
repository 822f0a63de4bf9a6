#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Geometry.hpp"
#include "engine/Signal.hpp"
#include "engine/Texture.hpp"

struct SDL_Renderer;

namespace engine {

class Painter;

// A frame-by-frame animation read from a folder of numbered PNG files (0000.png, 0001.png, ...)
// described by a small JSON file {"frames", "frameWidth", "frameHeight", "fps"}. Frames are
// decoded one at a time as they are shown, so a long clip costs one texture of memory.
class FrameClip {
 public:
  // A description is a few bytes; a larger file is refused unread.
  static constexpr std::size_t maxDescriptionBytes = 1024 * 1024;

  // `description` is the JSON file; the frames sit in the folder of the same stem beside it.
  // A clip whose description is missing, unreadable or holds a field of the wrong kind is
  // `valid() == false`, draws nothing and says why in error(), naming the file and the field.
  FrameClip(SDL_Renderer* renderer, const std::filesystem::path& description);
  ~FrameClip();
  FrameClip(FrameClip&&) = default;
  FrameClip& operator=(FrameClip&&) = default;

  bool valid() const { return _frames > 0; }
  int frames() const { return _frames; }
  float naturalWidth() const { return float(_frameWidth); }
  float naturalHeight() const { return float(_frameHeight); }
  const std::string& error() const { return _error; }

  // Shows frame `index` (0-based) from now on; decodes it if needed.
  void showFrame(int index);
  int currentFrame() const { return _current; }
  // Draws the current frame into `rect` (screen pixels) at `alpha`.
  void draw(Painter& painter, const Rect& rect, float alpha);

 private:
  SDL_Renderer* _renderer;  // borrowed
  std::filesystem::path _folder;
  int _frames = 0;
  int _frameWidth = 0;
  int _frameHeight = 0;
  int _current = -1;
  std::unique_ptr<Texture> _texture;
  std::string _error;
};

}  // namespace engine
