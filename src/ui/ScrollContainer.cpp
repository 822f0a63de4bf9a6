#include "ui/ScrollContainer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Painter.hpp"
#include "ui/TouchClaims.hpp"

namespace ui {

ScrollContainer::ScrollContainer() {
  _content = addChild(std::make_unique<LayoutGroup>(LayoutGroup::Direction::Vertical));
  setHitsOwnArea(true);
  hold(onTouch.connect([this](const engine::TouchEvent& e) { handleTouch(e); }));
  hold(onWheel.connect([this](const engine::WheelEvent& e) {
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
      TouchClaims::began(e.id);
      _touching = true;
      _dragging = false;
      _touch = e.id;
      _startY = y;
      _startPosition = _position;
      return;
    case engine::TouchPhase::Moved:
      if (!_touching || e.id != _touch) return;
      if (!_dragging && std::fabs(y - _startY) > dragThreshold && maxVerticalScrollPosition() > 0 &&
          TouchClaims::claim(e.id, this)) {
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
  SDL_Renderer* renderer = painter.renderer();
  if (!renderer) {
    Control::render(painter, m, alpha);
    return;
  }
  // Clip to the window, within whatever clip is already set (the stage's viewport).
  engine::Matrix s = painter.toScreen() * m;
  const float w = localWidth(), h = localHeight();
  engine::Point c[4] = {s.apply({0, 0}), s.apply({w, 0}), s.apply({w, h}), s.apply({0, h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const engine::Point& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  SDL_Rect clip{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
                int(std::ceil(y1) - std::floor(y0))};
  const bool wasClipped = SDL_RenderIsClipEnabled(renderer);
  SDL_Rect previous{0, 0, 0, 0};
  if (wasClipped) {
    SDL_RenderGetClipRect(renderer, &previous);
    SDL_Rect both;
    if (!SDL_IntersectRect(&clip, &previous, &both)) return;  // wholly outside the clip
    clip = both;
  }
  if (clip.w <= 0 || clip.h <= 0) return;
  painter.flush();
  SDL_RenderSetClipRect(renderer, &clip);
  Control::render(painter, m, alpha);
  painter.flush();
  SDL_RenderSetClipRect(renderer, wasClipped ? &previous : nullptr);
}

}  // namespace ui
