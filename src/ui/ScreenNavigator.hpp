#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"
#include "ui/Screen.hpp"

namespace ui {

// Shows one screen at a time. Screens are registered by ID with a factory; every showing builds
// a fresh instance and disposes the screen it replaces (freed at the end of the frame, so a
// screen may ask for its own replacement from inside its handler).
class ScreenNavigator : public engine::Sprite {
 public:
  using Factory = std::function<std::unique_ptr<Screen>()>;

  ScreenNavigator(float screenWidth = engine::Stage::defaultWidth,
                  float screenHeight = engine::Stage::defaultHeight);

  // Registers (or replaces) a screen.
  void addScreen(const std::string& id, Factory factory);
  // Builds a fresh instance, adds it, disposes the one it replaces. An unknown ID shows
  // nothing new and returns nullptr.
  Screen* showScreen(const std::string& id);
  // Disposes the active screen, if any.
  void clearScreen();
  Screen* activeScreen() const { return _active; }
  const std::string& activeScreenID() const { return _activeID; }

  void dispose() override;

 private:
  float _screenWidth, _screenHeight;
  std::map<std::string, Factory> _screens;
  Screen* _active = nullptr;  // a child
  std::string _activeID;
};

}  // namespace ui
