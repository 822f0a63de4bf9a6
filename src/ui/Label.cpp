/*
 * Shows a text in a child field; measuring and layout both set the wrap width on the field before
 * reading its text size, which depends on the wrapping.
 */
#include "ui/Label.hpp"

#include <algorithm>

#include "ui/Theme.hpp"

namespace ui {

Label::Label(const Theme* theme, std::string text, std::string styleName) : Control(theme) {
  // The field must exist before any styling runs, since the theme sets the text format through it.
  _field = addChild(std::make_unique<engine::TextField>(std::move(text)));
  _field->setTouchable(false);
  setStyleName(std::move(styleName));
}

void Label::applyStyle() {
  if (const Theme* look = theme()) look->styleLabel(*this);
}

void Label::setPadding(float horizontal, float vertical) {
  _paddingX = horizontal;
  _paddingY = vertical;
}

float Label::wrapWidth() const {
  // The floor of 1 matters because 0 means no wrapping: width 200 with padding 18 gives 164, width
  // 30 gives 1.
  float w = hasExplicitWidth() ? std::max(1.0f, localWidth() - 2 * _paddingX) : 0;
  if (_maxWidth > 0) w = w > 0 ? std::min(w, _maxWidth) : _maxWidth;
  return w;
}

engine::Point Label::measure() const {
  _field->setMaxWidth(wrapWidth());
  return {_field->textWidth() + 2 * _paddingX, _field->textHeight() + 2 * _paddingY};
}

void Label::layoutChildren() {
  _field->setMaxWidth(wrapWidth());
  float free = localWidth() - 2 * _paddingX - _field->textWidth();
  float x = _paddingX;
  if (free > 0) {
    if (_field->format().align == engine::TextAlign::Center) x += free / 2;
    if (_field->format().align == engine::TextAlign::Right) x += free;
  }
  _field->setPosition(x, std::max(0.0f, (localHeight() - _field->textHeight()) / 2));
}

}  // namespace ui
