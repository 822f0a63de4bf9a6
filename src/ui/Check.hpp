#pragma once

#include <memory>

#include "engine/Signal.hpp"
#include "ui/Control.hpp"

namespace ui {

// A checkbox: a completed touch on it (began and ended on it) toggles it. onChange fires with
// the new state whenever the state changes, by touch or by code.
class Check : public Control {
 public:
  // `theme` styles it (nullptr: bare).
  explicit Check(const Theme* theme, bool selected = false);

  bool isSelected() const { return _selected; }
  void setSelected(bool selected);

  // Skins for the clear and the checked box; the box is as big as its skin.
  void setSkins(std::unique_ptr<engine::DisplayObject> off,
                std::unique_ptr<engine::DisplayObject> on);

  engine::Signal<bool> onChange;

 protected:
  void applyStyle() override;
  engine::Point measure() const override;
  void layoutChildren() override;

 private:
  void handleTouch(const engine::TouchEvent& event);
  bool inside(const engine::TouchEvent& event) const;

  engine::DisplayObject* _off = nullptr;  // a child
  engine::DisplayObject* _on = nullptr;   // a child
  bool _selected;
  bool _touching = false;
  long long _touch = 0;
};

}  // namespace ui
