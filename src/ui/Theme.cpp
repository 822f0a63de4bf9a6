#include "ui/Theme.hpp"

namespace ui {

namespace {
Theme* currentTheme = nullptr;
}

Theme::Theme() { currentTheme = this; }

Theme::~Theme() {
  if (currentTheme == this) currentTheme = nullptr;
}

Theme* Theme::current() { return currentTheme; }

}  // namespace ui
