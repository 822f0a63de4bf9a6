#pragma once

#include "engine/Geometry.hpp"

namespace engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended };

// One finger (or the mouse, id -1) in stage points. A touch that began on a node keeps going to
// that node until it ends, wherever it moves.
struct TouchEvent {
  long long id = 0;
  TouchPhase phase = TouchPhase::Began;
  Point global;
  DisplayObject* target = nullptr;  // the node hit when the touch began; borrowed

  Point location(const DisplayObject& space) const;
};

struct WheelEvent {
  float dy = 0;  // wheel steps; positive is away from the user
  Point global;
  DisplayObject* target = nullptr;
};

}  // namespace engine
