/*
 * Stacks the visible children along one axis and aligns them on the other. Measuring adds up their
 * bounds, gaps and padding; layout measures again, because an explicit size can differ from the
 * content's, and walks the children in the same order with a running pen. Both passes use one test
 * for which children count, so the measured extent matches the slots handed out.
 */
#include "ui/LayoutGroup.hpp"

#include <algorithm>

namespace ui {

LayoutGroup::LayoutGroup(Direction direction) : _direction(direction) {}

bool LayoutGroup::inLayout(const engine::DisplayObject* child) const {
  return child && child != backgroundSkin() && child->visible();
}

engine::Point LayoutGroup::measure() const {
  float along = 0, across = 0;
  int count = 0;
  for (std::size_t i = 0; i < numChildren(); ++i) {
    const engine::DisplayObject* child = childAt(i);
    if (!inLayout(child)) continue;
    engine::Rect b = child->bounds();
    float a = _direction == Direction::Vertical ? b.height : b.width;
    float c = _direction == Direction::Vertical ? b.width : b.height;
    // The gap comes before each counted child but the first: three children of 20 with gap 5 give
    // 20 + 25 + 25 = 70. Hidden children add no gap.
    along += a + (count ? _gap : 0);
    across = std::max(across, c);
    ++count;
  }
  float w = _direction == Direction::Vertical ? across : along;
  float h = _direction == Direction::Vertical ? along : across;
  return {w + _padding.left + _padding.right, h + _padding.top + _padding.bottom};
}

void LayoutGroup::layoutChildren() {
  // The content's extent, and the room it is aligned in.
  engine::Point content = measure();
  const float contentW = content.x - _padding.left - _padding.right;
  const float contentH = content.y - _padding.top - _padding.bottom;
  const float roomW = localWidth() - _padding.left - _padding.right;
  const float roomH = localHeight() - _padding.top - _padding.bottom;
  auto alignH = [&](float room, float size) {
    return _hAlign == HorizontalAlign::Left     ? 0
           : _hAlign == HorizontalAlign::Center ? (room - size) / 2
                                                : room - size;
  };
  auto alignV = [&](float room, float size) {
    return _vAlign == VerticalAlign::Top      ? 0
           : _vAlign == VerticalAlign::Middle ? (room - size) / 2
                                              : room - size;
  };
  const bool vertical = _direction == Direction::Vertical;
  // Only the stack as a whole is aligned along the main axis: content of 70 centred in a room of
  // 100 starts 15 past the padding. Content larger than the room gives a negative offset and
  // overflows.
  float pen =
      vertical ? _padding.top + alignV(roomH, contentH) : _padding.left + alignH(roomW, contentW);
  for (std::size_t i = 0; i < numChildren(); ++i) {
    engine::DisplayObject* child = childAt(i);
    if (!inLayout(child)) continue;
    engine::Rect b = child->bounds();
    // Move the child so that its bounds (not its origin) land on the slot.
    float x, y;
    if (vertical) {
      x = _padding.left + alignH(roomW, b.width);
      y = pen;
      pen += b.height + _gap;
    } else {
      x = pen;
      y = _padding.top + alignV(roomH, b.height);
      pen += b.width + _gap;
    }
    // A child at x 50 whose bounds start at 40 moves to x 10 for a slot at 0, so its bounds start
    // there.
    child->setPosition(child->x() - b.x + x, child->y() - b.y + y);
  }
}

}  // namespace ui
