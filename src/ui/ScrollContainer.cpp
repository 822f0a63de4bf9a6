#include "ui/ScrollContainer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Painter.hpp"
#include "ui/TouchClaims.hpp"

namespace ui {

ScrollContainer::ScrollContainer() {
  _content = addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Vertical));
  setHitsOwnArea(true);
  hold(onTouch().connect([this](const engine::TouchEvent& e) { handleTouch(e); }));
  hold(onWheel().connect([this](const engine::WheelEvent& e) {
    setVerticalScrollPosition(_position - e.dy * wheelStep);
  }));
}

float ScrollContainer::maxVerticalScrollPosition() const {
  const_cast<ScrollContainer*>(this)->validate();
  return std::max(0.0f, _content->localHeight() - localHeight());
}

void ScrollContainer::setVerticalScrollPosition(float position) {
  _position = std::clamp(position, 0.0f, maxVerticalScrollPosition());
  _content->setY(-_position);
}

engine::Point ScrollContainer::measure() const {
  return {_content->localWidth(), _content->localHeight()};
}

void ScrollContainer::layoutChildren() {
  if (hasExplicitWidth()) {
    _content->setWidth(localWidth());
  } else {
    _content->clearExplicitSize();
  }
  _content->setX(0);
  float max = std::max(0.0f, _content->localHeight() - localHeight());
  _position = std::clamp(_position, 0.0f, max);
  _content->setY(-_position);
}

void ScrollContainer::handleTouch(const engine::TouchEvent& e) {
  // The container stands still while its content moves: its own space measures the drag.
  const float y = e.location(*this).y;
  switch (e.phase) {
    case engine::TouchPhase::Began:
      if (_touching) return;
      TouchClaims::began(e);
      _touching = true;
      _dragging = false;
      _touch = e.id;
      _startY = y;
      _startPosition = _position;
      return;
    case engine::TouchPhase::Moved:
      if (!_touching || e.id != _touch) return;
      if (!_dragging && std::fabs(y - _startY) > dragThreshold && maxVerticalScrollPosition() > 0 &&
          TouchClaims::claim(e, this)) {
        _dragging = true;
        // Scrolling starts from here, so the content does not jump by the threshold.
        _startY = y;
      }
      if (_dragging) setVerticalScrollPosition(_startPosition - (y - _startY));
      return;
    case engine::TouchPhase::Ended:
      if (!_touching || e.id != _touch) return;
      _touching = false;
      _dragging = false;
      // The claim stays until the next touch of this id begins: buttons read it after us only
      // when they are our ancestors, which they are not, and before us otherwise.
      return;
  }
}

void ScrollContainer::render(engine::Painter& painter, const engine::Matrix& m, float alpha) {
  validate();
  // The content shows only within the container's own box.
  if (painter.pushClip(m, localWidth(), localHeight())) Control::render(painter, m, alpha);
  painter.popClip();
}

}  // namespace ui
