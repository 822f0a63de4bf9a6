#pragma once

#include "ui/Control.hpp"

namespace ui {

class ScreenNavigator;

// A screen: a control filling the stage (the navigator gives it the stage's size). What it asks
// of the program it tells whoever made it (the game hands its screens a host). A screen takes
// the touches that land on its empty parts, so a gesture over the whole screen reaches it.
class Screen : public Control {
 public:
  Screen();
};

}  // namespace ui
