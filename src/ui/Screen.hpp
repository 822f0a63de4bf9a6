#pragma once

#include <functional>
#include <string>

#include "ui/Control.hpp"

namespace ui {

class ScreenNavigator;

// A screen: a control filling the stage (the navigator gives it the stage's size). It raises
// named events; the navigator that shows it calls the handler its owner registered under that
// name. A screen takes the touches that land on its empty parts, so a gesture over the whole
// screen reaches it.
class Screen : public Control {
 public:
  Screen();

  // Calls the handler registered for this event, if any. A screen that was disposed (replaced
  // by another) raises nothing.
  void dispatchEventWith(const std::string& event);

 private:
  friend class ScreenNavigator;
  // Set by the navigator when it shows the screen.
  std::function<void(const std::string&)> _dispatch;
};

}  // namespace ui
