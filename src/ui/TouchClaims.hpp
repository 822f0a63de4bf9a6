#pragma once

#include <map>

#include "engine/TouchEvent.hpp"

namespace ui {

// Which control has taken over a touch in progress. A scroll container that starts dragging, or
// a swipe recogniser that sees a swipe, claims the touch; a button under the finger then does
// not trigger when the touch ends. Claims are forgotten when a touch of the same id begins.
// They are kept per stage, in the context of the stage the touch's target is on; a target on no
// stage has no rivals, so its claims always hold and nothing is claimed against it.
class TouchClaims {
 public:
  // Takes the touch unless another owner has it; returns whether `owner` holds it now.
  static bool claim(const engine::TouchEvent& touch, const void* owner);
  static bool claimedByOther(const engine::TouchEvent& touch, const void* self);
  static bool claimed(const engine::TouchEvent& touch);
  static void release(const engine::TouchEvent& touch, const void* owner);
  // The touch begins: whatever was claimed under its id is over.
  static void began(const engine::TouchEvent& touch);

 private:
  static TouchClaims* of(const engine::TouchEvent& touch);

  std::map<long long, const void*> _owners;
};

}  // namespace ui
