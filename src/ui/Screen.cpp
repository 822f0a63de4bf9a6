#include "ui/Screen.hpp"

namespace ui {

Screen::Screen() {
  setHitsOwnArea(true);
}

}  // namespace ui
