/*
 * Builds screens from registered factories, keeps one active as a child, and routes its named
 * events to the handlers stored under its ID.
 */
#include "ui/ScreenNavigator.hpp"

#include "platform/Log.hpp"

namespace ui {

ScreenNavigator::ScreenNavigator(float screenWidth, float screenHeight)
    : _screenWidth(screenWidth), _screenHeight(screenHeight) {}

void ScreenNavigator::addScreen(const std::string& id, Factory factory, Handlers events) {
  _screens[id] = Entry{std::move(factory), std::move(events)};
}

Screen* ScreenNavigator::showScreen(const std::string& id) {
  auto it = _screens.find(id);
  if (it == _screens.end() || !it->second.factory) {
    platform::log("No screen registered as \"" + id + "\"");
    return nullptr;
  }
  std::unique_ptr<Screen> fresh = it->second.factory();
  // A factory that returns null leaves the current screen in place.
  if (!fresh) return nullptr;
  fresh->setSize(_screenWidth, _screenHeight);
  std::weak_ptr<void> life = lifetime();
  // The weak pointer stops a screen's event from reaching a navigator that is gone. Capturing the
  // ID ties the event to the screen that raised it, whichever is active by then.
  fresh->_dispatch = [this, life, id](const std::string& event) {
    if (!life.expired()) route(id, event);
  };
  Screen* old = _active;
  _active = addChild(std::move(fresh));
  _activeID = id;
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

void ScreenNavigator::route(const std::string& id, const std::string& event) {
  // Handlers are looked up at the time of the event, so registering an ID again also changes them
  // for a screen already showing.
  auto it = _screens.find(id);
  if (it == _screens.end()) return;
  auto handler = it->second.events.find(event);
  if (handler == it->second.events.end() || !handler->second) return;
  // Copied: the handler may register screens again.
  auto call = handler->second;
  call();
}

void ScreenNavigator::dispose() {
  _active = nullptr;
  _activeID.clear();
  engine::Sprite::dispose();
}

}  // namespace ui
