/*
 * Follows the first finger on the target and emits the horizontal distance of its swipe when it
 * lifts, unless another finger joined in.
 */
#include "ui/SwipeRecognizer.hpp"

#include <cmath>

#include "ui/TouchClaims.hpp"

namespace ui {

SwipeRecognizer::SwipeRecognizer(engine::DisplayObject& target)
    : _connection(
          target.onTouch().connect([this](const engine::TouchEvent& e) { handleTouch(e); })) {}

SwipeRecognizer::~SwipeRecognizer() = default;

void SwipeRecognizer::handleTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      ++_fingers;
      TouchClaims::began(e);
      if (_fingers == 1) {
        _tracking = true;
        _spoiled = false;
        _touch = e.id;
        _start = e.global;
      } else {
        // The mark stays until a touch begins with no other finger down, even if the extra finger
        // lifts first.
        _spoiled = true;  // a second finger: this is no one-finger swipe
      }
      return;
    case engine::TouchPhase::Moved: {
      if (!_tracking || e.id != _touch || _spoiled) return;
      // Claimed during the move, before the finger lifts, once it is far enough from the start.
      if (std::hypot(e.global.x - _start.x, e.global.y - _start.y) >= minDistance)
        TouchClaims::claim(e, this);
      return;
    }
    case engine::TouchPhase::Ended: {
      if (_fingers > 0) --_fingers;
      if (!_tracking || e.id != _touch) return;
      _tracking = false;
      // A touch that was cancelled ends far away from everything; it is no swipe.
      const bool cancelled = e.global.x < -1e8f;
      const double dx = e.global.x - _start.x, dy = e.global.y - _start.y;
      if (_spoiled || cancelled || std::hypot(dx, dy) < minDistance) return;
      // A mostly vertical swipe emits 0: (80, 30) gives 80, (30, 80) gives 0, and a tie counts as
      // horizontal.
      onSwipe.emit(std::fabs(dy) > std::fabs(dx) ? 0.0 : dx);
      return;
    }
  }
}

}  // namespace ui
