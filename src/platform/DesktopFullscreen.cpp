/*
 * Moves one window in and out of desktop full screen and remembers its earlier geometry. enter()
 * saves size, place and borders, then asks SDL for the switch or, when no window manager is found,
 * stretches the window itself. leave() has to undo the same route, which _byHand records, before
 * it restores the saved geometry.
 */
#include "platform/DesktopFullscreen.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string_view>

#ifdef OMBRISK_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {
std::string_view driver() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name ? name : "";
}

// Whether a window manager runs on the window's X display: one that does names its check window
// on the root window. Other window systems always place and fill windows themselves.
bool windowManagerRuns(SDL_Window* window) {
  if (driver() != "x11") return true;
#ifdef OMBRISK_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // True asks only for an existing atom; if nobody has created it on this display, no window
  // manager has announced itself.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A property of another type still returns Success, so the type and the item count are checked
  // too.
  bool found = XGetWindowProperty(display, XDefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}
}  // namespace

bool DesktopFullscreen::active() const {
  // The desktop flag is made of several bits, one shared with SDL's exclusive full screen, hence
  // the comparison with the whole mask.
  return _byHand || (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowSettings DesktopFullscreen::windowed() const {
  WindowSettings now = _windowed;
  now.fullscreen = active();
  if (!now.fullscreen) {
    SDL_GetWindowSize(_window, &now.width, &now.height);
    // Wayland places windows itself and tells nobody where.
    now.hasPosition = driver() != "wayland";
    if (now.hasPosition) {
      // The place of the frame, which is where a window manager puts a new window.
      int top = 0, left = 0;
      SDL_GetWindowPosition(_window, &now.x, &now.y);
      if (SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
        // SDL reports the corner of the client area: at (105, 130) with borders of 5 and 30, the
        // frame sits at (100, 100). leave() adds the borders back.
        now.x -= left;
        now.y -= top;
      }
    }
  }
  return now;
}

void DesktopFullscreen::enter() {
  if (active()) return;
  // This must come before the switch, because windowed() returns the saved copy once active() is
  // true.
  _windowed = windowed();
  _top = _left = 0;
  SDL_GetWindowBordersSize(_window, &_top, &_left, nullptr, nullptr);
  if (windowManagerRuns(_window)) {
    SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  int index = SDL_GetWindowDisplayIndex(_window);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
  SDL_SetWindowBordered(_window, SDL_FALSE);
  SDL_SetWindowSize(_window, bounds.w, bounds.h);
  SDL_SetWindowPosition(_window, bounds.x, bounds.y);
  // Set last, so an early return on unknown display bounds leaves the window untouched and not
  // counted as full screen.
  _byHand = true;
}

void DesktopFullscreen::leave() {
  if (!active()) return;
  if (_byHand) {
    _byHand = false;
    SDL_SetWindowBordered(_window, SDL_TRUE);
  } else {
    SDL_SetWindowFullscreen(_window, 0);
  }
  SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
  if (_windowed.hasPosition)
    SDL_SetWindowPosition(_window, _windowed.x + _left, _windowed.y + _top);
}

}  // namespace platform
