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

// The look of the controls. Creating a theme makes it the current one until it is destroyed,
// when the theme made before it is current again: every control made meanwhile asks it for its
// look when it is made and again whenever its style name changes.
// Without a theme controls work the same, only bare. A theme must outlive the controls that
// were styled by it only as far as the textures it handed them (they belong to the assets).
class Theme {
 public:
  // Style variants shared by every theme.
  static constexpr const char* labelStyle = "label";  // text with no frame
  static constexpr const char* blackStyle = "black";  // captions on a chip of their own
  static constexpr const char* bigStyle = "big";      // large numbers

  Theme();
  virtual ~Theme();
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  // The newest theme alive. Process-wide because controls take their look when they are made,
  // before they join a stage whose context could hold it.
  static Theme* current();

  virtual void styleButton(Button&) {}
  virtual void styleLabel(Label&) {}
  virtual void styleCheck(Check&) {}
  virtual void styleAlert(Alert&) {}
  virtual void styleJoystick(Joystick&) {}
  // The frame of a panel of any size (set its width and height); nullptr: panels stay bare.
  virtual std::unique_ptr<engine::DisplayObject> panelSkin() const;
};

}  // namespace ui
