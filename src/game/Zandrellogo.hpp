#pragma once

#include <filesystem>
#include <memory>

#include "engine/FrameClip.hpp"
#include "engine/Geometry.hpp"
#include "engine/Signal.hpp"

namespace engine {
class Painter;
}

namespace zandrel {

// The maker's intro logo: plays once from its first frame, one frame per native frame; when it
// shows its 200th frame it raises onComplete and holds that frame. It never loops. Without a
// usable description of its picture files it logs why and plays a logo drawn in code for the
// same 200 frames.
class Zandrellogo {
 public:
  static constexpr int completionFrame = 200;

  Zandrellogo(engine::FrameClip clip);

  float naturalWidth() const;
  float naturalHeight() const;
  // Placement on the native display, in pixels.
  engine::Rect rect;
  float alpha = 1;

  // One native frame.
  void advanceFrame();
  int frame() const { return _frame; }
  bool complete() const { return _complete; }
  void draw(engine::Painter& painter);

  engine::Signal<> onComplete;

 private:
  void drawFallback(engine::Painter& painter);

  engine::FrameClip _clip;
  int _frame = 0;  // 1-based number of the frame shown; 0 before the first
  bool _complete = false;
};

}  // namespace zandrel
