#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Signal.hpp"
#include "ui/Control.hpp"

namespace engine {
class Stage;
}

namespace ui {

class Button;
class Label;
class LayoutGroup;

// A modal alert above everything: a dimmed overlay over the whole stage that takes every touch
// landing on it, and a panel with a message (no title) and a row of labelled buttons. It is
// added on top of the stage it opens on, above the game root; a second alert stacks above the
// first. Each stage keeps its open alerts in its context.
class Alert : public Control {
 public:
  // Opens an alert on `stage`, styled by `theme` (nullptr: bare); it stays open until one of its
  // buttons is pressed or close() is called.
  static Alert* show(engine::Stage& stage, const Theme* theme, const std::string& message,
                     const std::vector<std::string>& buttons);
  // The alerts open on `stage`, bottom to top.
  static std::vector<Alert*> openAlerts(const engine::Stage& stage);

  ~Alert() override;

  // The pressed button's label; emitted once, after the alert has left the display.
  engine::Signal<const std::string&> onClose;
  // The pressed button's place in the row (0 the first), emitted right before onClose: what a
  // caller tells its buttons apart by, since two labels may read the same in some language.
  engine::Signal<std::size_t> onChosen;
  // Code removes it: no onClose, removed and disposed.
  void close();
  // Presses the button with that label as a tap would; false when there is none (or the alert
  // is already closed).
  bool press(const std::string& label);
  bool isOpen() const { return _open; }

  const std::string& message() const;
  std::vector<std::string> buttonLabels() const;
  Label& messageLabel() { return *_message; }
  LayoutGroup& panel() { return *_panel; }
  std::vector<Button*> buttons() const { return _buttons; }
  // The dimming of what lies below (0xRRGGBB and its alpha).
  void setOverlay(unsigned rgb, float alpha);

  void dispose() override;

 protected:
  void layoutChildren() override;

 private:
  Alert(const Theme* theme, const std::string& message, const std::vector<std::string>& buttons);
  void closeWith(std::size_t index, const std::string& label);
  void forget();

  engine::DisplayObject* _overlay;  // a child
  LayoutGroup* _panel;              // a child
  Label* _message;                  // in the panel
  LayoutGroup* _row;                // in the panel
  std::vector<Button*> _buttons;    // in the row
  bool _open = true;
  std::weak_ptr<std::vector<Alert*>> _openOnStage;  // its stage's open alerts
};

}  // namespace ui
