#include "ui/Joystick.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Image.hpp"
#include "ui/Theme.hpp"

namespace ui {

namespace {

// The base's outer ring and the knob's disc, as fractions of their pictures' half widths.
constexpr float ringRadius = 0.92f;
constexpr float knobRadius = 0.85f;

// Scales (x, y) down to length 1 when it is longer.
void clampToUnit(double& x, double& y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    x = y = 0;
    return;
  }
  const double length = std::hypot(x, y);
  if (length > 1) {
    x /= length;
    y /= length;
  }
}

}  // namespace

Joystick::Joystick(const Theme* theme) : Control(theme) {
  setSize(size, size);
  // The position is the centre of the stick.
  setPivot(size / 2, size / 2);
  setHitsOwnArea(true);
  hold(onTouch().connect([this](const engine::TouchEvent& e) { handleTouch(e); }));
  applyStyle();
  if (!_base) {
    // Without a theme: a plain disc-less square and a small knob, still usable.
    auto base = std::make_unique<engine::Quad>(size, size, 0x203040);
    auto knob = std::make_unique<engine::Quad>(size * 0.45f, size * 0.45f, 0xA0E8FF);
    setSkins(std::move(base), std::move(knob));
  }
}

void Joystick::applyStyle() {
  if (const Theme* look = theme()) look->styleJoystick(*this);
}

double Joystick::velocityX() const {
  return _touching ? _touchX : _externalX;
}
double Joystick::velocityY() const {
  return _touching ? _touchY : _externalY;
}

void Joystick::setExternalVelocity(double x, double y) {
  clampToUnit(x, y);
  _externalX = x;
  _externalY = y;
}

void Joystick::setSkins(std::unique_ptr<engine::DisplayObject> base,
                        std::unique_ptr<engine::DisplayObject> knob) {
  _base = replaceSkin(_base, std::move(base));
  _knob = replaceSkin(_knob, std::move(knob));
}

void Joystick::layoutChildren() {
  const float w = localWidth(), h = localHeight();
  if (_base) {
    _base->setPosition(0, 0);
    _base->setWidth(w);
    _base->setHeight(h);
  }
  if (_knob) {
    // The knob follows the finger; at full deflection its disc touches the ring from inside.
    const float reachX = std::max(0.0f, w / 2 * ringRadius - _knob->width() / 2 * knobRadius);
    const float reachY = std::max(0.0f, h / 2 * ringRadius - _knob->height() / 2 * knobRadius);
    const float cx = w / 2 + float(velocityX()) * reachX, cy = h / 2 + float(velocityY()) * reachY;
    _knob->setPosition(cx - _knob->width() / 2, cy - _knob->height() / 2);
  }
}

void Joystick::setFloating(bool floating, engine::Rect zone) {
  _floating = floating;
  _zone = zone;
  _home = {x(), y()};
}

engine::DisplayObject* Joystick::hitTest(engine::Point local) {
  if (!_floating || !visible() || !touchable()) return Control::hitTest(local);
  const engine::Point at = transformationMatrix().apply(local);
  const bool inZone = at.x >= _zone.x && at.y >= _zone.y && at.x < _zone.x + _zone.width &&
                      at.y < _zone.y + _zone.height;
  return inZone ? this : nullptr;
}

void Joystick::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  if (drawn()) Control::render(painter, m, alpha);
}

void Joystick::follow(engine::Point local) {
  const double radiusX = localWidth() / 2, radiusY = localHeight() / 2;
  double x = radiusX > 0 ? (local.x - radiusX) / radiusX : 0;
  double y = radiusY > 0 ? (local.y - radiusY) / radiusY : 0;
  clampToUnit(x, y);
  const double length = std::hypot(x, y);
  if (length < deadZone) {
    x = y = 0;
  } else {
    const double scale = std::min(1.0, (length - deadZone) / (1 - deadZone)) / length;
    x *= scale;
    y *= scale;
  }
  _touchX = x;
  _touchY = y;
}

void Joystick::handleTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (_touching) return;  // a second finger on the same stick is ignored
      _touching = true;
      _touch = e.id;
      if (_floating) {
        // The stick comes to the thumb: where it landed is the centre.
        const engine::Point at = transformationMatrix().apply(e.location(*this));
        setPosition(at.x, at.y);
      }
      follow(e.location(*this));
      return;
    case engine::TouchPhase::Moved:
      if (_touching && e.id == _touch) follow(e.location(*this));
      return;
    case engine::TouchPhase::Ended:
      if (!_touching || e.id != _touch) return;
      _touching = false;
      _touchX = _touchY = 0;
      if (_floating) setPosition(_home.x, _home.y);
      return;
  }
}

}  // namespace ui
