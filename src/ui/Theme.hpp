#pragma once

#include <memory>

namespace engine {
class DisplayObject;
}

namespace ui {

class Alert;
class Button;
class Check;
class Joystick;
class Label;

// The look of the controls. A control is handed the theme to style it by when it is made (nullptr:
// bare) and asks it for its look then and again whenever its style name changes, so the theme
// must outlive the controls made with it while their style may still change. Without a theme
// controls work the same, only bare. The textures a theme hands out belong to the assets.
class Theme {
 public:
  // Style variants shared by every theme.
  static constexpr const char* labelStyle = "label";  // text with no frame
  static constexpr const char* blackStyle = "black";  // captions on a chip of their own
  static constexpr const char* bigStyle = "big";      // large numbers

  Theme() = default;
  virtual ~Theme() = default;
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  virtual void styleButton(Button&) const {}
  virtual void styleLabel(Label&) const {}
  virtual void styleCheck(Check&) const {}
  virtual void styleAlert(Alert&) const {}
  virtual void styleJoystick(Joystick&) const {}
  // The frame of a panel of any size (set its width and height); nullptr: panels stay bare.
  virtual std::unique_ptr<engine::DisplayObject> panelSkin() const;
};

}  // namespace ui
