/*
 * Makes the labels and panels of a board, none of which take touches, shortens dates and tells
 * when a tap ends.
 */
#include "game/services/BoardLook.hpp"

#include "engine/Image.hpp"
#include "ui/Label.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::services::boardLook {

std::unique_ptr<ui::Label> text(const ui::Theme* theme, const std::string& content, float size,
                                unsigned color, bool bold, float width, engine::TextAlign align) {
  auto label = std::make_unique<ui::Label>(theme, content, ui::Theme::labelStyle);
  engine::TextFormat format;
  format.size = size;
  format.bold = bold;
  format.color = color;
  format.align = align;
  label->setTextFormat(format);
  if (width > 0) label->setWidth(width);
  label->setTouchable(false);
  return label;
}

std::unique_ptr<engine::DisplayObject> panel(const ui::Theme* theme, float width, float height) {
  std::unique_ptr<engine::DisplayObject> skin;
  if (theme) skin = theme->panelSkin();
  // The flat block also stands in when the theme has no panel skin to give.
  if (!skin) skin = std::make_unique<engine::Quad>(width, height, panelColor);
  skin->setWidth(width);
  skin->setHeight(height);
  skin->setTouchable(false);
  return skin;
}

std::string day(const std::string& date) {
  // A shorter date comes back whole, and an empty one stays empty.
  return date.substr(0, 10);
}

bool Tap::lifted(const engine::TouchEvent& event) {
  // While one finger is down, others are ignored: if finger 2 lands and lifts during finger 1's
  // touch, only finger 1's lift counts.
  if (event.phase == engine::TouchPhase::Began && !_down) {
    _down = true;
    _id = event.id;
  } else if (event.phase == engine::TouchPhase::Ended && _down && event.id == _id) {
    _down = false;
    return true;
  }
  return false;
}

}  // namespace zandrel::ombrisk::services::boardLook
