/*
 * Swaps screens built by registered factories, keeping _active and _activeID in step with the
 * child shown.
 */
#include "ui/ScreenNavigator.hpp"

#include "platform/Log.hpp"

namespace ui {

ScreenNavigator::ScreenNavigator(float screenWidth, float screenHeight)
    : _screenWidth(screenWidth), _screenHeight(screenHeight) {}

void ScreenNavigator::addScreen(const std::string& id, Factory factory) {
  _screens[id] = std::move(factory);
}

Screen* ScreenNavigator::showScreen(const std::string& id) {
  auto it = _screens.find(id);
  // An empty factory counts as unregistered, since calling an empty std::function throws.
  if (it == _screens.end() || !it->second) {
    platform::log("No screen registered as \"" + id + "\"");
    return nullptr;
  }
  std::unique_ptr<Screen> fresh = it->second();
  // The current screen stays when the factory yields null.
  if (!fresh) return nullptr;
  fresh->setSize(_screenWidth, _screenHeight);
  Screen* old = _active;
  _active = addChild(std::move(fresh));
  _activeID = id;
  // Removed last, when _active already points to the replacement.
  if (old) removeChild(old);
  return _active;
}

void ScreenNavigator::clearScreen() {
  if (!_active) return;
  Screen* old = _active;
  _active = nullptr;
  _activeID.clear();
  removeChild(old);
}

void ScreenNavigator::dispose() {
  // Dropped first, so _active never outlasts the children's disposal.
  _active = nullptr;
  _activeID.clear();
  engine::Sprite::dispose();
}

}  // namespace ui
