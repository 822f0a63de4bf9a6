#pragma once

#include "ui/Control.hpp"

namespace ui {

// Lays its visible children out in a column or a row: `gap` points between neighbours,
// `padding` inside the edges, and the children aligned on both axes. Without an explicit size
// the group is as big as its content plus the padding; with one, the content is aligned
// inside it (a column centred vertically in a page, say). The background skin takes no place.
class LayoutGroup : public Control {
 public:
  enum class Direction { Vertical, Horizontal };
  enum class HorizontalAlign { Left, Center, Right };
  enum class VerticalAlign { Top, Middle, Bottom };
  struct Padding {
    float top = 0, right = 0, bottom = 0, left = 0;
  };

  explicit LayoutGroup(Direction direction = Direction::Vertical);

  Direction direction() const { return _direction; }
  float gap() const { return _gap; }
  void setGap(float gap) { _gap = gap; }
  const Padding& padding() const { return _padding; }
  void setPadding(Padding padding) { _padding = padding; }
  void setPadding(float all) { _padding = {all, all, all, all}; }
  void setHorizontalAlign(HorizontalAlign align) { _hAlign = align; }
  void setVerticalAlign(VerticalAlign align) { _vAlign = align; }
  HorizontalAlign horizontalAlign() const { return _hAlign; }
  VerticalAlign verticalAlign() const { return _vAlign; }

 protected:
  engine::Point measure() const override;
  void layoutChildren() override;

 private:
  bool inLayout(const engine::DisplayObject* child) const;

  Direction _direction;
  float _gap = 0;
  Padding _padding;
  HorizontalAlign _hAlign = HorizontalAlign::Left;
  VerticalAlign _vAlign = VerticalAlign::Top;
};

}  // namespace ui
