/*
 * Dresses the game's controls: a style method reads the control's style name where it has
 * variants, then sets skins, spacing and text format on it. Skins come from the asset manager's
 * pictures, with flat coloured quads in their place when a picture is absent. That choice is made
 * at the moment of the call, so a control styled before the pictures are loaded has to be styled
 * again to get them.
 */
#include "game/OmbriskTheme.hpp"

#include <algorithm>
#include <string>

#include "engine/AssetManager.hpp"
#include "engine/Image.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/Joystick.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/Scale9Image.hpp"

namespace zandrel::ombrisk {

namespace {

constexpr unsigned textLight = 0xF4F8FF;
constexpr unsigned textRim = 0x050814;
constexpr float buttonCorner = 22;
constexpr float panelCorner = 26;

engine::TextFormat format(float size, bool bold, unsigned color,
                          engine::TextAlign align = engine::TextAlign::Left) {
  engine::TextFormat f;
  f.size = size;
  f.bold = bold;
  f.color = color;
  f.align = align;
  return f;
}

}  // namespace

OmbriskTheme::OmbriskTheme(engine::AssetManager& assets) : _assets(assets) {}

bool OmbriskTheme::has(const char* texture) const {
  return _assets.hasTexture(texture);
}

// Builds a new object on each call, because the control or caller takes ownership of its skin. The
// corner goes to the scale-9 picture and also sizes the fallback: a corner of 22 gives a quad of
// 44 by 44.
std::unique_ptr<engine::DisplayObject> OmbriskTheme::frame(const char* texture,
                                                           unsigned fallbackRgb,
                                                           float corner) const {
  if (has(texture)) return std::make_unique<ui::Scale9Image>(_assets.texture(texture), corner);
  // Before the pictures are loaded: a flat block of the frame's colour.
  return std::make_unique<engine::Quad>(2 * corner, 2 * corner, fallbackRgb);
}

void OmbriskTheme::styleButton(ui::Button& button) const {
  const std::string& style = button.styleName();
  // Null skins, zero padding and a zero minimum size clear whatever a framed style set before, so
  // a button can be restyled. The early return keeps the framed look below from being applied on
  // top.
  if (style == labelStyle) {
    // Text with no frame: titles and read-outs.
    button.setSkin(ui::Button::State::Up, nullptr);
    button.setSkin(ui::Button::State::Down, nullptr);
    button.setPadding(0, 0);
    button.setGap(14);
    button.setMinSize(0, 0);
    engine::TextFormat text = format(36, true, textLight);
    // Read-outs stand over the busy arena: a dark rim keeps them legible among the enemies.
    text.outline = 2.5f;
    text.outlineColor = textRim;
    button.setTextFormat(text);
    return;
  }
  // A style name that is neither the label's nor the black one gets the ordinary button look. Both
  // states share one corner size, so pressing changes the picture but not the shape of its frame.
  const bool black = style == blackStyle;
  button.setSkin(ui::Button::State::Up, frame(black ? "button-black-up" : "button-up",
                                              black ? 0x15181F : 0x1C3A52, buttonCorner));
  button.setSkin(ui::Button::State::Down, frame(black ? "button-black-down" : "button-down",
                                                black ? 0x2A3140 : 0x2E7196, buttonCorner));
  button.setPadding(34, 14);
  button.setGap(12);
  // Comfortable for a thumb: well above the 48-point minimum.
  button.setMinSize(std::max(200.0f, minTouchSize), std::max(64.0f, minTouchSize));
  button.setTextFormat(format(24, true, textLight, engine::TextAlign::Center));
}

void OmbriskTheme::styleLabel(ui::Label& label) const {
  const std::string& style = label.styleName();
  if (style == bigStyle) {
    label.setBackgroundSkin(nullptr);
    label.setPadding(0, 0);
    label.setTextFormat(format(72, true, textLight, engine::TextAlign::Center));
    return;
  }
  // This style sets no alignment, so format() makes the caption left-aligned whatever it was
  // before.
  if (style == blackStyle) {
    // A caption on a dark glass chip with a soft rim, like the check boxes beside it.
    label.setBackgroundSkin(frame("button-black-up", 0x15181F, buttonCorner));
    label.setPadding(18, 10);
    label.setTextFormat(format(24, true, textLight));
    return;
  }
  label.setBackgroundSkin(nullptr);
  label.setPadding(0, 0);
  // The label's own alignment is read back and passed in, since format() would otherwise reset it
  // to left. A label centred by its screen therefore stays centred after styling.
  label.setTextFormat(format(24, false, textLight, label.textFormat().align));
}

void OmbriskTheme::styleCheck(ui::Check& check) const {
  std::unique_ptr<engine::DisplayObject> off, on;
  // Both pictures must be there. With only one loaded, both states use quads, so a picture is
  // never paired with a flat block.
  if (has("check-off") && has("check-on")) {
    off = std::make_unique<engine::Image>(_assets.texture("check-off"));
    on = std::make_unique<engine::Image>(_assets.texture("check-on"));
  } else {
    off = std::make_unique<engine::Quad>(minTouchSize, minTouchSize, 0x2A3A4C);
    on = std::make_unique<engine::Quad>(minTouchSize, minTouchSize, 0x3CD27A);
  }
  check.setSkins(std::move(off), std::move(on));
  // Set for pictures as well as quads, so the touch area does not depend on how large the pictures
  // are.
  check.setMinSize(minTouchSize, minTouchSize);
}

// Gives the caller a panel frame of its own, with the same picture, fallback colour and corner
// that styleAlert uses.
std::unique_ptr<engine::DisplayObject> OmbriskTheme::panelSkin() const {
  return frame("panel", 0x141A2A, panelCorner);
}

void OmbriskTheme::styleAlert(ui::Alert& alert) const {
  alert.setOverlay(0x000000, 0.65f);
  alert.panel().setBackgroundSkin(frame("panel", 0x141A2A, panelCorner));
  ui::Label& message = alert.messageLabel();
  message.setTextFormat(format(28, false, textLight, engine::TextAlign::Center));
}

void OmbriskTheme::styleJoystick(ui::Joystick& joystick) const {
  std::unique_ptr<engine::DisplayObject> base, knob;
  // As with the check box, base and knob are taken as a pair or not at all.
  if (has("stick-base") && has("stick-knob")) {
    base = std::make_unique<engine::Image>(_assets.texture("stick-base"));
    knob = std::make_unique<engine::Image>(_assets.texture("stick-knob"));
  } else {
    base = std::make_unique<engine::Quad>(ui::Joystick::size, ui::Joystick::size, 0x203040);
    // The fallback knob is 0.45 of the base's side, so a base of 100 would get a knob of 45 and
    // stay visible around it.
    knob = std::make_unique<engine::Quad>(ui::Joystick::size * 0.45f, ui::Joystick::size * 0.45f,
                                          0xA0E8FF);
  }
  joystick.setSkins(std::move(base), std::move(knob));
}

}  // namespace zandrel::ombrisk
