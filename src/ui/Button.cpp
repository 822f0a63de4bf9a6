/*
 * Turns touches into a pressed look and a trigger, and sizes itself around an icon and a label.
 * handleTouch follows one touch at a time and changes only the state; layoutChildren later shows
 * the skin for that state. measure and layoutChildren use the same widths and gap, so a change to
 * one needs the same change in the other.
 */
#include "ui/Button.hpp"

#include <algorithm>

#include "ui/Theme.hpp"
#include "ui/TouchClaims.hpp"

namespace ui {

Button::Button(const Theme* theme, std::string label, std::string styleName) : Control(theme) {
  _label = addChild(std::make_unique<engine::TextField>(std::move(label)));
  _label->setTouchable(false);
  setHitsOwnArea(true);
  hold(onTouch().connect([this](const engine::TouchEvent& e) { handleTouch(e); }));
  // Last, because it applies the theme, which may reach for the label created above.
  setStyleName(std::move(styleName));
}

void Button::applyStyle() {
  if (const Theme* look = theme()) look->styleButton(*this);
}

void Button::setSkin(State state, std::unique_ptr<engine::DisplayObject> skin) {
  engine::DisplayObject*& slot = _skins[int(state)];
  if (slot) removeChild(slot);
  slot = nullptr;
  if (!skin) return;
  skin->setTouchable(false);
  // Skins lie beneath the content, the up skin lowest.
  std::size_t index = 0;
  // Background, up skin and down skin take indexes 0, 1 and 2 when all are present. An up skin set
  // after the down skin is inserted below it.
  if (backgroundSkin()) ++index;
  if (state == State::Down && _skins[0]) ++index;
  slot = addChildAt(std::move(skin), index);
}

void Button::setIcon(std::unique_ptr<engine::DisplayObject> icon) {
  if (_icon) removeChild(_icon);
  _icon = nullptr;
  if (!icon) return;
  icon->setTouchable(false);
  _icon = addChild(std::move(icon));
}

void Button::setPadding(float horizontal, float vertical) {
  _paddingX = horizontal;
  _paddingY = vertical;
}

engine::Point Button::measure() const {
  float w = 0, h = 0;
  const bool hasText = !_label->text().empty();
  if (_icon) {
    w = _icon->width();
    h = _icon->height();
  }
  if (hasText) {
    // The gap counts only between two parts. An icon 32 wide, a gap of 10, a text of 80 and a
    // horizontal padding of 20 give 32 + 10 + 80 + 40 = 162.
    w += (_icon ? _gap : 0) + _label->textWidth();
    h = std::max(h, _label->textHeight());
  }
  if (!_icon && !hasText) {
    // Nothing inside: the button is as big as its skin.
    if (_skins[0]) return {_skins[0]->width(), _skins[0]->height()};
    return {0, 0};
  }
  return {w + 2 * _paddingX, h + 2 * _paddingY};
}

bool Button::minimumApplies() const {
  // Without content a 24x24 skin stays 24x24 even under a minimum of 48.
  return _icon || !_label->text().empty();
}

void Button::layoutChildren() {
  const float w = localWidth(), h = localHeight();
  for (engine::DisplayObject* skin : _skins) {
    if (!skin) continue;
    skin->setPosition(0, 0);
    skin->setWidth(w);
    skin->setHeight(h);
  }
  const bool hasText = !_label->text().empty();
  float contentWidth = (_icon ? _icon->width() : 0) + (hasText ? _label->textWidth() : 0);
  if (_icon && hasText) contentWidth += _gap;
  // Centres icon and label as one block: content 122 wide in a button of 200 starts at 39. Content
  // wider than the button gives a negative start and spills out equally on both sides.
  float x = (w - contentWidth) / 2;
  if (_icon) {
    engine::Rect b = _icon->bounds();
    // An icon's bounds need not start at its own position, so the difference is added to bring its
    // visible edge to x.
    _icon->setPosition(_icon->x() - b.x + x, _icon->y() - b.y + (h - b.height) / 2);
    x += b.width + (hasText ? _gap : 0);
  }
  _label->setPosition(x, (h - _label->textHeight()) / 2);
  _label->setVisible(hasText);
  // With a down skin, one state's skin hides the other's; without one, the up skin serves both
  // states.
  if (_skins[1]) {
    _skins[1]->setVisible(_state == State::Down);
    if (_skins[0]) _skins[0]->setVisible(_state == State::Up);
  } else if (_skins[0]) {
    _skins[0]->setVisible(true);
  }
}

bool Button::inside(const engine::TouchEvent& event) const {
  engine::Point p = event.location(*this);
  return p.x >= 0 && p.y >= 0 && p.x < localWidth() && p.y < localHeight();
}

void Button::setState(State state) {
  _state = state;
}

void Button::handleTouch(const engine::TouchEvent& e) {
  switch (e.phase) {
    case engine::TouchPhase::Began:
      // A second finger is ignored until the first touch ends.
      if (_touching) return;
      TouchClaims::began(e);
      _touching = true;
      _touch = e.id;
      setState(State::Down);
      return;
    case engine::TouchPhase::Moved:
      if (!_touching || e.id != _touch) return;
      // The touch stays tracked while the button shows up, so sliding back inside presses it
      // again.
      setState(inside(e) && !TouchClaims::claimedByOther(e, this) ? State::Down : State::Up);
      return;
    case engine::TouchPhase::Ended: {
      if (!_touching || e.id != _touch) return;
      // Reset before the emit, so listeners find the button up and ready for a new touch. Nothing
      // of the button is used after the emit.
      _touching = false;
      setState(State::Up);
      if (inside(e) && !TouchClaims::claimedByOther(e, this)) onTriggered.emit();
      return;
    }
  }
}

}  // namespace ui
