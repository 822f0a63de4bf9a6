#pragma once

#include <memory>
#include <string>

#include "engine/Signal.hpp"
#include "engine/TextField.hpp"
#include "ui/Control.hpp"

namespace ui {

// A push button: a skin per state, an optional icon left of an optional label, and a name (the
// display object's name) that handlers can read. It triggers when a touch that began on it
// ends on it; a touch that leaves it shows it up again and triggers nothing unless it comes
// back before it ends. A touch taken over by a scroll or a swipe triggers nothing. A button
// with neither label nor icon is as big as its up skin, whatever the theme's minimum size.
class Button : public Control {
 public:
  enum class State { Up, Down };

  // `theme` styles it (nullptr: bare).
  explicit Button(const Theme* theme, std::string label = {}, std::string styleName = {});

  const std::string& label() const { return _label->text(); }
  void setLabel(std::string text) { _label->setText(std::move(text)); }
  const engine::TextFormat& textFormat() const { return _label->format(); }
  void setTextFormat(const engine::TextFormat& format) { _label->setFormat(format); }
  engine::TextField& labelField() { return *_label; }

  // The skin of a state, stretched over the button; a state without one shows the up skin.
  void setSkin(State state, std::unique_ptr<engine::DisplayObject> skin);
  engine::DisplayObject* skin(State state) const { return _skins[int(state)]; }
  void setIcon(std::unique_ptr<engine::DisplayObject> icon);
  engine::DisplayObject* icon() const { return _icon; }

  // Room between the edges and the content, and between the icon and the label.
  void setPadding(float horizontal, float vertical);
  void setGap(float gap) { _gap = gap; }
  // The label wraps at this width (0: never).
  void setMaxLabelWidth(float width) { _label->setMaxWidth(width); }

  State state() const { return _state; }
  // Emits onTriggered as a completed touch would.
  void trigger() { onTriggered.emit(); }

  engine::Signal<> onTriggered;

 protected:
  void applyStyle() override;
  engine::Point measure() const override;
  void layoutChildren() override;
  bool minimumApplies() const override;

 private:
  void handleTouch(const engine::TouchEvent& event);
  bool inside(const engine::TouchEvent& event) const;
  void setState(State state);

  engine::TextField* _label;                              // a child
  engine::DisplayObject* _skins[2] = {nullptr, nullptr};  // children
  engine::DisplayObject* _icon = nullptr;                 // a child
  float _paddingX = 0, _paddingY = 0, _gap = 10;
  State _state = State::Up;
  long long _touch = 0;
  bool _touching = false;
};

}  // namespace ui
