#include "ui/Theme.hpp"

#include "engine/DisplayObject.hpp"

namespace ui {

std::unique_ptr<engine::DisplayObject> Theme::panelSkin() const {
  return nullptr;
}

namespace {
Theme* currentTheme = nullptr;
}

Theme::Theme() {
  currentTheme = this;
}

Theme::~Theme() {
  if (currentTheme == this) currentTheme = nullptr;
}

Theme* Theme::current() {
  return currentTheme;
}

}  // namespace ui
