#pragma once

#include "platform/WindowSettings.hpp"

struct SDL_Window;

namespace platform {

// Desktop full screen for one window, with and without a window manager. With one, SDL asks it
// to make the window full screen and to put it back. With none (a bare X server, a kiosk),
// nobody would: the window is made borderless and laid over its display here instead, and given
// back its size, place and border on the way out.
class DesktopFullscreen {
 public:
  explicit DesktopFullscreen(SDL_Window* window) : _window(window) {}

  bool active() const;
  void enter();
  void leave();
  // The window out of full screen: as it stands, or as it was before full screen. The position
  // is the frame's top-left corner, where the window opens again.
  WindowSettings windowed() const;

 private:
  SDL_Window* _window;  // borrowed from the app, which outlives this
  WindowSettings _windowed;
  bool _byHand = false;  // full screen laid out here, not by SDL and a window manager
  int _top = 0;          // the frame's borders around the window before full screen
  int _left = 0;
};

}  // namespace platform
