#include "ui/Theme.hpp"

#include <vector>

#include "engine/DisplayObject.hpp"

namespace ui {

std::unique_ptr<engine::DisplayObject> Theme::panelSkin() const {
  return nullptr;
}

namespace {
// The themes alive, newest last: the newest is the current one.
std::vector<Theme*>& livingThemes() {
  static std::vector<Theme*> themes;
  return themes;
}
}  // namespace

Theme::Theme() {
  livingThemes().push_back(this);
}

Theme::~Theme() {
  // The theme made before this one is current again.
  std::erase(livingThemes(), this);
}

Theme* Theme::current() {
  const auto& themes = livingThemes();
  return themes.empty() ? nullptr : themes.back();
}

}  // namespace ui
