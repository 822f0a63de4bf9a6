#pragma once

namespace ui {

// Which control has taken over a touch in progress. A scroll container that starts dragging, or
// a swipe recogniser that sees a swipe, claims the touch; a button under the finger then does
// not trigger when the touch ends. Claims are forgotten when a touch of the same id begins.
class TouchClaims {
 public:
  // Takes the touch unless another owner has it; returns whether `owner` holds it now.
  static bool claim(long long touchId, const void* owner);
  static bool claimedByOther(long long touchId, const void* self);
  static bool claimed(long long touchId);
  static void release(long long touchId, const void* owner);
  // A touch with this id begins: whatever was claimed under it is over.
  static void began(long long touchId);
};

}  // namespace ui
