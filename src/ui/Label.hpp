#pragma once

#include <string>

#include "engine/TextField.hpp"
#include "ui/Control.hpp"

namespace ui {

// A text, styled by the theme ("black", "big" or the default light text). With an explicit
// width, or a maximum width, the text wraps to it; with an explicit width its lines are aligned
// inside that width by the format's alignment.
class Label : public Control {
 public:
  // `theme` styles it (nullptr: bare).
  explicit Label(const Theme* theme, std::string text = {}, std::string styleName = {});

  const std::string& text() const { return _field->text(); }
  void setText(std::string text) { _field->setText(std::move(text)); }
  const engine::TextFormat& textFormat() const { return _field->format(); }
  void setTextFormat(const engine::TextFormat& format) { _field->setFormat(format); }
  // 0: the text does not wrap unless the label has an explicit width.
  float maxWidth() const { return _maxWidth; }
  void setMaxWidth(float points) { _maxWidth = points; }
  engine::TextField& textField() { return *_field; }
  // Room between the text and the edges (a label with a background skin, say).
  void setPadding(float horizontal, float vertical);

 protected:
  void applyStyle() override;
  engine::Point measure() const override;
  void layoutChildren() override;

 private:
  float wrapWidth() const;
  engine::TextField* _field;  // a child
  float _maxWidth = 0;
  float _paddingX = 0, _paddingY = 0;
};

}  // namespace ui
