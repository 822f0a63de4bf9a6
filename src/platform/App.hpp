#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DesktopFullscreen.hpp"
#include "platform/Signal.hpp"
#include "platform/Timers.hpp"
#include "platform/WindowSettings.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;
struct _SDL_GameController;
struct _SDL_Haptic;

namespace platform {

struct AppOptions {
  bool headless = false;  // no display, no sound device, fixed 1/60 s steps as fast as possible
  int windowWidth = 1280;
  int windowHeight = 720;
  std::string title = "Ombrisk";
};

// What ties a desktop window to its launcher entry.
struct WindowIdentity {
  // The desktop id: the X11 window class and the Wayland app id (unless SDL_VIDEO_X11_WMCLASS or
  // SDL_VIDEO_WAYLAND_WMCLASS say otherwise). Empty: SDL's default, the program's name.
  std::string appId;
  // A PNG of at most 1024 pixels a side, shown as the window's icon by docks and task switchers;
  // empty for none.
  std::string iconFile;
};

enum class PointerPhase { Began, Moved, Ended };

// A finger, or the mouse (id -1), in drawable pixels.
struct PointerEvent {
  long long id = 0;
  PointerPhase phase = PointerPhase::Began;
  float x = 0;
  float y = 0;
};

// A two-axis input in [-1, 1] each (keyboard keys, a pad's thumbstick); `active` while any
// key is held or the stick is out of its dead zone.
struct StickInput {
  float x = 0;
  float y = 0;
  bool active = false;
};

// An error after which the program cannot go on (the game root could not be made): the frame's
// catch-and-log lets it through to whoever runs the frames. Every other error is logged there and
// the game goes on.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct KeyEvent {
  int scancode = 0;
  bool repeat = false;
  // The device's back key: Escape on a desktop, Back on Android.
  bool isBack() const;
  // The A key, read by position so that it is the same key on every layout.
  bool isA() const;
  // Menu keys: Enter, keypad Enter or Space (a pad's A button) confirms; the arrow keys (a pad's
  // d-pad) step left and right.
  bool isConfirm() const;
  bool isLeft() const;
  bool isRight() const;
};

// The app runtime on SDL2: a window (or an off-screen surface), its renderer, the native frame
// loop and the events between frames.
class App {
 public:
  // Throws std::runtime_error with a readable message when SDL cannot start. With `restore`, a
  // desktop window opens as it was left (its size replaces the options' one), kept within reach
  // of the displays.
  explicit App(const AppOptions& options, std::optional<WindowSettings> restore = std::nullopt,
               WindowIdentity identity = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  SDL_Renderer* renderer() const { return _renderer.get(); }
  bool headless() const { return _options.headless; }
  // The drawable's size in pixels (HiDPI aware).
  int outputWidth() const;
  int outputHeight() const;
  // Milliseconds of the app's clock since it started (simulated when headless).
  double now() const { return _now; }
  // One-shot timers on that clock, fired between a frame's events and the frame itself.
  Timers& timers() { return _timers; }

  // Runs native frames until quit() or, when `maxFrames` >= 0, that many frames. Per frame:
  // events, due timers, then `frame(seconds since the previous frame)`, then the picture is shown
  // and `afterPresent` runs. In a window without vsync in effect the loop then sleeps to the
  // display's refresh (60 Hz where it is unknown); headless it never sleeps.
  void run(const std::function<void(double)>& frame, long long maxFrames = -1,
           const std::function<void()>& afterPresent = {});
  void quit() { _quitting = true; }
  // Replaces each frame's step before the clock and the timers see it (recordings round it,
  // replays hand in the recorded one); nullptr restores the plain clock.
  void setFrameClock(std::function<double(double seconds)> clock) {
    _frameClock = std::move(clock);
  }
  const std::function<double(double seconds)>& frameClock() const { return _frameClock; }
  // While off, frames are neither shown nor paced (a replay skipping ahead runs flat out).
  void setPresenting(bool presenting) { _presenting = presenting; }
  // Sets the app's clock (a replay starts where its recording did).
  void setNow(double milliseconds) { _now = milliseconds; }
  long long frameCount() const { return _frames; }
  // Writes what was drawn in the last frame; an error message, or empty on success.
  std::string saveScreenshot(const std::string& path) const;
  // Desktop full screen on or off; the stage refits at once, whether or not a window manager
  // reports the new size.
  void toggleFullscreen();
  // The window as it stands: its size and position out of full screen, and whether it is full
  // screen. The requested size when there is no window.
  WindowSettings windowSettings() const;

  // Arrow keys or E/S/D/F (by position) with the first pad's left thumbstick.
  StickInput moveInput() const;
  // I/J/K/L (by position) with the first pad's right thumbstick.
  StickInput aimInput() const;
  // Whether the right mouse button is held, and where the pointer is, in drawable pixels.
  bool rightMouseHeld(float& x, float& y) const;
  std::size_t gamepads() const { return _pads.size(); }
  // Adds the user's own pad mappings from a file in SDL's gamecontrollerdb.txt form, when it is
  // there; a pad already plugged in that they name is opened at the next frame. Read before the
  // first frame. One log line tells what came of it.
  void readPadMappings(const std::filesystem::path& file);
  // Shakes every pad that can for `milliseconds`, `strength` in [0, 1]; returns how many did.
  int rumble(float strength, int milliseconds);
  // How many rumbles were asked for since the start (counted with or without a pad, for tests).
  int rumblesAsked() const { return _rumbles; }
  // A radial dead zone: deflections shorter than `deadZone` read 0, the rest is rescaled to
  // reach 1.
  static StickInput applyDeadZone(float x, float y, float deadZone);

  // The window was closed, or the program was asked to end by a signal (QuitSignals): the
  // listeners end what is under way (a game is quit as from its pause dialog, its record saved),
  // then the loop ends after the frame.
  Signal<> onQuitRequest;
  Signal<> onActivate;
  Signal<> onDeactivate;
  // A pad that was open went away (unplugged, out of batteries).
  Signal<> onPadRemoved;
  Signal<int, int> onResize;
  // The renderer lost its textures (a device reset): they must be uploaded again.
  Signal<> onRenderReset;  // new drawable size in pixels
  Signal<const PointerEvent&> onPointer;
  Signal<float, float, float> onWheel;  // steps, pointer x, pointer y
  // Key handlers run newest first; one that returns true consumes the key. A handler stays as
  // long as the returned connection lives.
  Connection addKeyHandler(std::function<bool(const KeyEvent&)> handler);
  // Delivers a key as if it had been pressed; returns whether a handler consumed it.
  bool dispatchKey(const KeyEvent& event);

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* w) const;
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const;
  };
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
  };
  void pumpEvents();
  // One frame's work before the picture is shown: the step as the recorder rounds it, the
  // events, the due timers, then `frame` itself.
  void stepFrame(double seconds, const std::function<void(double)>& frame);
  void askToQuit();
  double refreshPeriod() const;
  void pace(std::chrono::steady_clock::time_point frameStart);
  void handleEvent(const SDL_Event& event);
  void setActive(bool active);
  void openWindow();

  struct PadDeleter {
    void operator()(_SDL_GameController* pad) const;
  };
  StickInput padStick(bool right) const;
  std::vector<std::unique_ptr<_SDL_GameController, PadDeleter>> _pads;
  int _rumbles = 0;
  bool _hapticTried = false;
  _SDL_Haptic* _haptic = nullptr;  // the device's vibrator, when it has one

  AppOptions _options;
  std::optional<WindowSettings> _restore;
  WindowIdentity _identity;
  std::unique_ptr<SDL_Window, WindowDeleter> _window;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> _surface;  // headless drawing target
  std::unique_ptr<SDL_Renderer, RendererDeleter> _renderer;
  struct KeyHandler : ListenerLink {
    std::function<bool(const KeyEvent&)> handle;
  };
  std::vector<std::shared_ptr<KeyHandler>> _keyHandlers;
  std::function<double(double)> _frameClock;
  Timers _timers;
  std::optional<DesktopFullscreen> _fullscreen;  // with the window
  bool _fullscreenAtStart = false;
  double _now = 0;
  long long _frames = 0;
  bool _quitting = false;
  bool _quitAsked = false;
  bool _presenting = true;
  bool _active = true;
  bool _mouseDown = false;
  // Frame pacing: whether the loop sleeps to the refresh itself, and when the next frame starts.
  bool _paced = false;
  int _quickPresents = 0;
  std::chrono::steady_clock::time_point _nextFrame;
};

}  // namespace platform
