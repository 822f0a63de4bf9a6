/*
 * Gives UI elements a size of their own and lays them out on demand. Drawing, hit-testing and
 * bounds each call validate first, which stretches the background and then lets the derived class
 * place its children. Sizes are worked out at each query rather than cached, so changed content
 * shows at the next one.
 */
#include "ui/Control.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Image.hpp"

namespace ui {

namespace {
// NaN marks a size that was not set. It equals nothing, itself included, so it has to be tested
// with isnan.
constexpr float unset = std::numeric_limits<float>::quiet_NaN();
}

// The style is not applied here, as a derived class's applyStyle cannot be reached from the base
// constructor; derived controls ask for it in their own.
Control::Control(const Theme* theme)
    : _explicitWidth(unset), _explicitHeight(unset), _theme(theme) {}
Control::~Control() = default;

void Control::setWidth(float width) {
  float s = std::fabs(scaleX());
  // The width is given in the parent's units and stored unscaled: 200 at scale 2 is kept as 100.
  // The absolute value covers mirrored controls, and at scale 0 the width is stored undivided.
  _explicitWidth = std::max(0.0f, s > 0 ? width / s : width);
}

void Control::setHeight(float height) {
  float s = std::fabs(scaleY());
  _explicitHeight = std::max(0.0f, s > 0 ? height / s : height);
}

void Control::setSize(float width, float height) {
  setWidth(width);
  setHeight(height);
}

void Control::clearExplicitSize() {
  _explicitWidth = _explicitHeight = unset;
}
bool Control::hasExplicitWidth() const {
  return !std::isnan(_explicitWidth);
}
bool Control::hasExplicitHeight() const {
  return !std::isnan(_explicitHeight);
}

void Control::setMinSize(float width, float height) {
  _minWidth = width;
  _minHeight = height;
}

float Control::localWidth() const {
  if (hasExplicitWidth()) return _explicitWidth;
  // The minimum applies only to measured sizes: under a minimum of 48, content of 20 gives 48, but
  // an explicit 20 stays 20.
  return minimumApplies() ? std::max(_minWidth, measure().x) : measure().x;
}

float Control::localHeight() const {
  if (hasExplicitHeight()) return _explicitHeight;
  return minimumApplies() ? std::max(_minHeight, measure().y) : measure().y;
}

void Control::setStyleName(std::string name) {
  _styleName = std::move(name);
  applyStyle();
}

void Control::setBackgroundSkin(std::unique_ptr<engine::DisplayObject> skin) {
  if (_backgroundSkin) removeChild(_backgroundSkin);
  _backgroundSkin = skin ? addChildAt(std::move(skin), 0) : nullptr;
}

engine::DisplayObject* Control::replaceSkin(engine::DisplayObject* current,
                                            std::unique_ptr<engine::DisplayObject> skin) {
  if (current) removeChild(current);
  if (!skin) return nullptr;
  engine::DisplayObject* added = addChild(std::move(skin));
  added->setTouchable(false);
  return added;
}

void Control::validate() {
  // Layout code may ask for this control's bounds, which leads back here; the flag ends that
  // recursion.
  if (_validating) return;
  _validating = true;
  if (_backgroundSkin) {
    _backgroundSkin->setPosition(0, 0);
    _backgroundSkin->setWidth(localWidth());
    _backgroundSkin->setHeight(localHeight());
  }
  layoutChildren();
  _validating = false;
}

engine::Rect Control::bounds(const engine::DisplayObject* space) const {
  // Bounds are a const query but still need the layout brought up to date, hence the cast.
  const_cast<Control*>(this)->validate();
  return engine::transformedBounds(*this, space, localWidth(), localHeight());
}

engine::DisplayObject* Control::hitTest(engine::Point local) {
  if (!visible() || !touchable()) return nullptr;
  validate();
  // Children come first; the control's own rectangle only catches what they leave. Without
  // _hitsOwnArea, touches in the gaps pass through to whatever lies below.
  if (engine::DisplayObject* hit = engine::Sprite::hitTest(local)) return hit;
  if (_hitsOwnArea && local.x >= 0 && local.y >= 0 && local.x < localWidth() &&
      local.y < localHeight())
    return this;
  return nullptr;
}

void Control::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  validate();
  engine::Sprite::render(painter, m, alpha);
}

}  // namespace ui
