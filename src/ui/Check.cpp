/*
 * Toggles a flag on a completed touch and shows it with one or two skins. Touches and code both go
 * through setSelected, the one place that emits onChange; the skins catch up at the next layout.
 */
#include "ui/Check.hpp"

#include <initializer_list>

#include "ui/Theme.hpp"
#include "ui/TouchClaims.hpp"

namespace ui {

Check::Check(const Theme* theme, bool selected) : Control(theme), _selected(selected) {
  setHitsOwnArea(true);
  setMinSize(48, 48);
  hold(onTouch().connect([this](const engine::TouchEvent& e) { handleTouch(e); }));
  // Called after the minimum size is set, so the theme can replace it.
  applyStyle();
}

void Check::applyStyle() {
  if (const Theme* look = theme()) look->styleCheck(*this);
}

void Check::setSelected(bool selected) {
  // Setting the same value emits nothing, so a listener that writes the value back causes no loop.
  if (selected == _selected) return;
  _selected = selected;
  onChange.emit(_selected);
}

void Check::setSkins(std::unique_ptr<engine::DisplayObject> off,
                     std::unique_ptr<engine::DisplayObject> on) {
  _off = replaceSkin(_off, std::move(off));
  _on = replaceSkin(_on, std::move(on));
}

engine::Point Check::measure() const {
  if (_off) return {_off->width(), _off->height()};
  return {0, 0};
}

void Check::layoutChildren() {
  for (engine::DisplayObject* skin : {_off, _on}) {
    if (!skin) continue;
    skin->setPosition(0, 0);
    skin->setWidth(localWidth());
    skin->setHeight(localHeight());
  }
  // Without a checked skin, the clear one stays visible in both states, so the box never vanishes
  // when selected.
  if (_off) _off->setVisible(!_selected || !_on);
  if (_on) _on->setVisible(_selected);
}

bool Check::inside(const engine::TouchEvent& event) const {
  engine::Point p = event.location(*this);
  return p.x >= 0 && p.y >= 0 && p.x < localWidth() && p.y < localHeight();
}

void Check::handleTouch(const engine::TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) {
    if (_touching) return;
    TouchClaims::began(e);
    _touching = true;
    _touch = e.id;
    return;
  }
  // Moves are ignored: a touch may wander off and return, as only the place where it ends counts.
  if (!_touching || e.id != _touch || e.phase != engine::TouchPhase::Ended) return;
  _touching = false;
  if (inside(e) && !TouchClaims::claimedByOther(e, this)) setSelected(!_selected);
}

}  // namespace ui
