#pragma once

#include <memory>

#include "ui/LayoutGroup.hpp"

namespace ui {

// A window of its own size onto a column of content that may be taller. Once the content is
// taller than the window, a finger dragged by more than `dragThreshold` points scrolls it (and
// the touch no longer triggers the button it began on), and the mouse wheel scrolls it by
// `wheelStep` points a step. The scroll position stays within [0, content height - height].
// The content is drawn clipped to the window.
class ScrollContainer : public Control {
 public:
  static constexpr float dragThreshold = 8;
  static constexpr float wheelStep = 48;

  ScrollContainer();

  // The scrolled column; its width follows the container's, its height its content.
  LayoutGroup& content() { return *_content; }
  template <class T>
  T* addItem(std::unique_ptr<T> item) {
    return _content->addChild(std::move(item));
  }

  float verticalScrollPosition() const { return _position; }
  void setVerticalScrollPosition(float position);
  float maxVerticalScrollPosition() const;
  bool dragging() const { return _dragging; }

  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

 protected:
  engine::Point measure() const override;
  void layoutChildren() override;

 private:
  void handleTouch(const engine::TouchEvent& event);

  LayoutGroup* _content;  // a child
  float _position = 0;
  bool _touching = false, _dragging = false;
  long long _touch = 0;
  float _startY = 0, _startPosition = 0;
};

}  // namespace ui
