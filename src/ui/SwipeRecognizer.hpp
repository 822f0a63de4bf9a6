#pragma once

#include <memory>

#include "engine/DisplayObject.hpp"
#include "engine/Signal.hpp"

namespace ui {

// One-finger swipes over a target (touches that land on it or on any of its children). A
// swipe is a touch that travels at least `minDistance` points between landing and lifting
// while no second finger lands; once it has travelled that far it is claimed, so a button it
// began on does not trigger. onSwipe carries the horizontal offset in points (negative: to the
// left); a swipe that travelled more vertically than horizontally reports 0.
class SwipeRecognizer {
 public:
  static constexpr float minDistance = 40;

  // The target is borrowed; the recogniser may outlive it (it then hears nothing).
  explicit SwipeRecognizer(engine::DisplayObject& target);
  ~SwipeRecognizer();
  SwipeRecognizer(const SwipeRecognizer&) = delete;
  SwipeRecognizer& operator=(const SwipeRecognizer&) = delete;

  engine::Signal<double> onSwipe;

 private:
  void handleTouch(const engine::TouchEvent& event);

  engine::Connection _connection;  // to the target's touches; unhooked when the recogniser goes
  long long _touch = 0;
  int _fingers = 0;
  bool _tracking = false, _spoiled = false;
  engine::Point _start;
};

}  // namespace ui
