#pragma once

#include "ui/Control.hpp"

namespace ui {

// The on-screen stick. Its position is its centre; it reports its own width and height
// (200 x 200 points unscaled). velocityX/Y lie in [-1, 1]: the finger (or the mouse, pointer id
// -1) that lands on it drives it until lifted, the vector running from the centre to the finger
// over the radius; within the dead zone around the centre it reads 0, beyond it the length is
// rescaled to reach 1 at the rim, and beyond the rim it is clamped to length 1. Each stick
// follows one finger, so two fingers drive two sticks at once.
class Joystick : public Control {
 public:
  static constexpr float size = 200;
  // The share of the radius around the centre that reads as no deflection: a thumb resting a
  // little off the centre leaves the ship still.
  static constexpr double deadZone = 0.1;

  // `theme` styles it (nullptr: a plain square and knob).
  explicit Joystick(const Theme* theme);

  double velocityX() const;
  double velocityY() const;
  // Keyboard/gamepad feed from the desktop layer, used while no finger drives the stick;
  // clamped to length 1. (0, 0) lets go.
  void setExternalVelocity(double x, double y);
  bool touched() const { return _touching; }

  // A floating stick waits at its home place (where it stands when this is called); a finger
  // that lands anywhere in `zone` (a rectangle in the parent's space) brings the stick's centre
  // under it, and the stick goes home when the finger lifts.
  void setFloating(bool floating, engine::Rect zone);
  bool floating() const { return _floating; }
  // Drawn only while a finger or the mouse drives it (a computer played with keys and pads
  // shows no sticks); it takes touches all the same.
  void setShownOnlyWhileTouched(bool only) { _onlyWhileTouched = only; }
  bool drawn() const { return !_onlyWhileTouched || _touching; }

  engine::DisplayObject* hitTest(engine::Point local) override;
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

  // Base and knob pictures (the theme sets them); the base is stretched over the stick.
  void setSkins(std::unique_ptr<engine::DisplayObject> base,
                std::unique_ptr<engine::DisplayObject> knob);

 protected:
  void applyStyle() override;
  void layoutChildren() override;

 private:
  void handleTouch(const engine::TouchEvent& event);
  void follow(engine::Point local);

  engine::DisplayObject* _base = nullptr;  // a child
  engine::DisplayObject* _knob = nullptr;  // a child
  double _touchX = 0, _touchY = 0;
  double _externalX = 0, _externalY = 0;
  bool _touching = false;
  long long _touch = 0;
  bool _floating = false;
  bool _onlyWhileTouched = false;
  engine::Rect _zone;
  engine::Point _home;
};

}  // namespace ui
