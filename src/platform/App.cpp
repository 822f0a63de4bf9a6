#include "platform/App.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Process.hpp"
#include "platform/QuitSignals.hpp"
#include "platform/Timers.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/Web.hpp"
#endif

namespace platform {

namespace {
// The frame's catch-and-log: an error thrown by an input handler, a timer, a tween or the game is
// logged with its stack, and the rest of the frame, and the next frame, run as usual.
template <class Part>
void guarded(Part&& part) {
  // FatalError needs its own handler ahead of the others, because the last one would swallow it
  // and let the loop go on. Rethrown, it leaves the loop.
  try {
    part();
  } catch (const FatalError&) {
    throw;
  } catch (const std::exception& error) {
    logError(error.what());
  } catch (...) {
    logError("unknown error in a frame");
  }
}
// Seconds per headless frame, whatever the real time taken, so a headless run does not depend on
// the speed of the machine.
constexpr double fixedStep = 1.0 / 60.0;
// A longer gap (a breakpoint, a suspended laptop) is not simulated in one step.
constexpr double longestStep = 0.25;
constexpr const char* noDisplay =
    "no display to open a window on (no X11 or Wayland display); use --headless to run without one";
}  // namespace

// AC_BACK is Android's back button, and also the key that handleEvent sends for a pad's Start and
// B.
bool KeyEvent::isBack() const {
  return scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK;
}
bool KeyEvent::isA() const {
  return scancode == SDL_SCANCODE_A;
}
bool KeyEvent::isConfirm() const {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER ||
         scancode == SDL_SCANCODE_SPACE;
}
bool KeyEvent::isLeft() const {
  return scancode == SDL_SCANCODE_LEFT;
}
bool KeyEvent::isRight() const {
  return scancode == SDL_SCANCODE_RIGHT;
}

void App::PadDeleter::operator()(SDL_GameController* pad) const {
  SDL_GameControllerClose(pad);
}

// Returns how many devices shook. The phone's vibrator is used only when no pad did, and never in
// a headless run.
int App::rumble(float strength, int milliseconds) {
  ++_rumbles;
  // Maps 0..1 to SDL's 16-bit range: 0.5 becomes 32767, and 1.7 is clamped to 1 and becomes 65535.
  const auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  // A negative time turns into 0 here, because cast straight to unsigned it would become a very
  // long one.
  const Uint32 length = Uint32(std::max(0, milliseconds));
  int shaken = 0;
  for (auto& pad : _pads) {
    if (SDL_GameControllerRumble(pad.get(), level, level, length) == 0) ++shaken;
  }
  if (shaken > 0 || _options.headless) return shaken;
  // No pad shook: the device's own vibrator (a phone's), through SDL's haptics, opened once.
  if (!_hapticTried) {
    // Set before the attempt, so a device without haptics is not probed again at each rumble.
    _hapticTried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
      _haptic = SDL_HapticOpen(0);
      // Rumble must be initialised before it can be played. A device that cannot do so is closed
      // and set to null, which makes later calls skip it.
      if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
        SDL_HapticClose(_haptic);
        _haptic = nullptr;
      }
    }
  }
  if (_haptic && SDL_HapticRumblePlay(_haptic, std::clamp(strength, 0.0f, 1.0f), length) == 0)
    ++shaken;
  return shaken;
}
void App::WindowDeleter::operator()(SDL_Window* w) const {
  SDL_DestroyWindow(w);
}
void App::RendererDeleter::operator()(SDL_Renderer* r) const {
  SDL_DestroyRenderer(r);
}
void App::SurfaceDeleter::operator()(SDL_Surface* s) const {
  SDL_FreeSurface(s);
}

void App::readPadMappings(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  // SDL's own list of pads is about 400 KB; a file of more than 4 MiB is no list of mappings.
  std::string why;
  std::optional<std::string> text = readBounded(file, 4u << 20, why);
  if (!text) {
    log("pad mappings: " + why);
    return;
  }
  if (text->empty()) return;
  // Pads plugged in from here on, and those already there, are opened with these mappings.
  const int added =
      SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text->data(), int(text->size())), 1);
  if (added < 0) {
    log("pad mappings: " + file.string() + ": " + SDL_GetError());
  } else {
    log("pad mappings: " + std::to_string(added) + " read from " + file.string());
  }
}

App::App(const AppOptions& options, std::optional<WindowSettings> restore, WindowIdentity identity)
    : _options(options), _restore(std::move(restore)), _identity(std::move(identity)) {
  if (_options.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a display SDL falls back to drivers that show nothing, and a game nobody can see
  // would run on, invisible.
  if (!_options.headless && !SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") &&
      !SDL_getenv("WAYLAND_DISPLAY"))
    throw std::runtime_error(noDisplay);
#endif
  if (!_identity.appId.empty()) {
    // SDL 2.26 reads these from the environment only; later versions take them as hints too.
    // A value the user set already stays.
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
      SDL_setenv(name, _identity.appId.c_str(), 0);
      SDL_SetHintWithPriority(name, SDL_getenv(name), SDL_HINT_DEFAULT);
    }
  }
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The phone turns between both landscape sides only (read on Android alone).
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  if (!_options.headless && !SDL_getenv("SDL_VIDEODRIVER")) {
    // A display that is named but cannot be opened ends on the same drivers.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      SDL_Quit();
      throw std::runtime_error(noDisplay);
    }
  }
  IMG_Init(IMG_INIT_PNG);
  if (_options.headless) {
    _surface.reset(SDL_CreateRGBSurfaceWithFormat(0, _options.windowWidth, _options.windowHeight,
                                                  32, SDL_PIXELFORMAT_RGBA32));
    if (!_surface)
      throw std::runtime_error(std::string("cannot make the drawing surface: ") + SDL_GetError());
    _renderer.reset(SDL_CreateSoftwareRenderer(_surface.get()));
  } else {
    openWindow();
    _renderer.reset(SDL_CreateRenderer(_window.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!_renderer) _renderer.reset(SDL_CreateRenderer(_window.get(), -1, SDL_RENDERER_SOFTWARE));
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer.get(), &info) == 0)
      _paced = !(info.flags & SDL_RENDERER_PRESENTVSYNC);
  }
  if (!_renderer)
    throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(_renderer.get(), SDL_BLENDMODE_BLEND);
}

App::~App() {
  // The order matters: the haptic device is closed while SDL still runs, and the renderer goes
  // before the surface or window it draws to.
  if (_haptic) SDL_HapticClose(_haptic);
  _renderer.reset();
  _surface.reset();
  _window.reset();
  IMG_Quit();
  SDL_Quit();
}

namespace {
// The part of each display that windows may use (without its panels and docks).
std::vector<ScreenRect> displays() {
  std::vector<ScreenRect> rects;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) rects.push_back({r.x, r.y, r.w, r.h});
  }
  return rects;
}
// The window's icon: a small PNG, its size checked in its header before it is decoded.
SDL_Surface* loadIcon(const std::string& file, std::string& error) {
  constexpr std::size_t maxBytes = 1024 * 1024;
  constexpr std::uint32_t maxSide = 1024;
  auto bytes = readBounded(file, maxBytes, error);
  if (!bytes) return nullptr;
  auto at = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>((*bytes)[i])); };
  auto bigEndian = [&](std::size_t i) {
    return at(i) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3);
  };
  if (bytes->size() < 24 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    error = file + ": not a PNG picture";
    return nullptr;
  }
  if (bigEndian(16) > maxSide || bigEndian(20) > maxSide) {
    error = file + ": larger than " + std::to_string(maxSide) + " pixels a side";
    return nullptr;
  }
  SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
  if (!icon) error = file + ": cannot be decoded (" + IMG_GetError() + ")";
  return icon;
}
}  // namespace

void App::openWindow() {
  WindowSettings w;
  w.width = _options.windowWidth;
  w.height = _options.windowHeight;
  if (_restore) w = _restore->keptOn(displays());
#ifdef OMBRISK_ANDROID
  // The whole screen, system bars hidden.
  constexpr Uint32 windowFlags = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
#ifdef __EMSCRIPTEN__
  // Without WebGL the picture is drawn in memory at the window's size and put into the canvas
  // as it is: the canvas then keeps that size in pixels (the page stretches it), or the picture
  // would fill only its top-left corner on a dense screen while taps land over the whole.
  if (!web::hasWebGL()) windowFlags &= ~Uint32(SDL_WINDOW_ALLOW_HIGHDPI);
#endif
  _window.reset(SDL_CreateWindow(
      _options.title.c_str(), w.hasPosition ? w.x : int(SDL_WINDOWPOS_CENTERED),
      w.hasPosition ? w.y : int(SDL_WINDOWPOS_CENTERED), w.width, w.height, windowFlags));
  if (!_window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  if (!_identity.iconFile.empty()) {
    std::string error;
    if (SDL_Surface* icon = loadIcon(_identity.iconFile, error)) {
      SDL_SetWindowIcon(_window.get(), icon);
      SDL_FreeSurface(icon);
    } else {
      log("no window icon: " + error);
    }
  }
  _fullscreen.emplace(_window.get());
  // Done once the window shows, or a bare X server keeps the place it was opened at.
  _fullscreenAtStart = w.fullscreen;
}

WindowSettings App::windowSettings() const {
  if (_window) return _fullscreen->windowed();
  WindowSettings w;
  w.width = _options.windowWidth;
  w.height = _options.windowHeight;
  return w;
}

// The size in pixels, which on a high-DPI display can be larger than the window's size in its own
// units. Pointer positions are scaled to match it.
int App::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer.get(), &w, &h);
  return w;
}

int App::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer.get(), &w, &h);
  return h;
}

double App::refreshPeriod() const {
  SDL_DisplayMode mode{};
  // A headless run, or a window whose display is not known (a negative index), falls back to
  // display 0.
  const int display = _window ? SDL_GetWindowDisplayIndex(_window.get()) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0)
    return 1.0 / mode.refresh_rate;
  return 1.0 / 60;  // unknown
}

// Called after the present. With working vsync it only watches the timing, and otherwise it sleeps
// until the next frame is due.
void App::pace(std::chrono::steady_clock::time_point frameStart) {
  using namespace std::chrono;
  const duration<double> period(refreshPeriod());
  const auto now = steady_clock::now();
  if (!_paced) {
    // Vsync claimed, but presents that keep coming back much sooner than the refresh show that
    // it is not in effect (a compositor or driver that ignores it).
    _quickPresents = now - frameStart < period * 0.75 ? _quickPresents + 1 : 0;
    // It takes 30 quick frames in a row, and one slower frame sets the count back to 0. At 60 Hz
    // the period is 16.7 ms, so quick means under 12.5 ms. Once pacing is on it stays on.
    if (_quickPresents < 30) return;
    _paced = true;
  }
  // If pacing begins late, _nextFrame still holds the time the loop started. Taking the later of
  // the two targets below keeps that old time from counting.
  const auto step = duration_cast<steady_clock::duration>(period);
  // The next frame starts one refresh after this one; a frame that ran late starts at once.
  _nextFrame = std::max(_nextFrame + step, frameStart + step);
  if (_nextFrame < now) {
    // Drops the lost time, so that no burst of short frames follows to catch up. At 60 Hz, a frame
    // begun at 100 ms and due at 116.7 that ends at 120 moves the target to 120 and does not
    // sleep.
    _nextFrame = now;
    return;
  }
  std::this_thread::sleep_until(_nextFrame);
}

void App::run(const std::function<void(double)>& frame, long long maxFrames,
              const std::function<void()>& afterPresent) {
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  long long ran = 0;
#ifdef __EMSCRIPTEN__
  // In a browser the page owns the loop: each animation frame of the page runs one of ours, and
  // this call never returns; what main() holds stays alive for the page's whole life. Frames
  // that show nothing (a replay seeking) run one after another for up to a budget of the page's
  // frame, so that they go at the speed of the machine rather than of the screen.
  static std::function<void()> browserFrame;
  browserFrame = [this, frame, afterPresent, last, frequency]() mutable {
    constexpr double hiddenFramesBudgetMs = 30;
    const double began = emscripten_get_now();
    do {
      Uint64 nowCounter = SDL_GetPerformanceCounter();
      double seconds = std::min(longestStep, static_cast<double>(nowCounter - last) / frequency);
      last = nowCounter;
      stepFrame(seconds, frame);
      if (_presenting) SDL_RenderPresent(_renderer.get());
      if (afterPresent) afterPresent();
      ++_frames;
    } while (!_presenting && emscripten_get_now() - began < hiddenFramesBudgetMs);
    web::noteFrameMs(emscripten_get_now() - began);
  };
  emscripten_set_main_loop([] { browserFrame(); }, 0, 1);
#endif
  _nextFrame = std::chrono::steady_clock::now();
  while (!_quitting && (maxFrames < 0 || ran < maxFrames)) {
    const auto frameStart = std::chrono::steady_clock::now();
    double seconds = fixedStep;
    if (!_options.headless) {
      Uint64 nowCounter = SDL_GetPerformanceCounter();
      seconds = std::min(longestStep, static_cast<double>(nowCounter - last) / frequency);
      last = nowCounter;
    }
    stepFrame(seconds, frame);
    const bool shown = !_options.headless && _presenting;
    if (shown) {
      const double before = Process::threadMilliseconds();
      SDL_RenderPresent(_renderer.get());
      Process::addDriverMilliseconds(Process::threadMilliseconds() - before);
    }
    if (afterPresent) guarded([&] { afterPresent(); });
    if (shown) pace(frameStart);
    ++_frames;
    ++ran;
  }
}

void App::stepFrame(double seconds, const std::function<void(double)>& frame) {
  // The recorder rounds the step before anything sees it, on every platform alike.
  if (_frameClock) seconds = _frameClock(seconds);
  _now += seconds * 1000.0;
  guarded([this] { pumpEvents(); });
  guarded([this] { _timers.fireDue(_now); });
  guarded([&] { frame(seconds); });
}

void App::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  if (QuitSignals::received() != 0) askToQuit();
  if (_fullscreenAtStart) {
    _fullscreenAtStart = false;
    toggleFullscreen();
  }
}

void App::askToQuit() {
  if (_quitAsked) return;
  _quitAsked = true;
  // The loop ends whatever a listener does, a failing one included.
  _quitting = true;
  onQuitRequest.emit();
}

void App::setActive(bool active) {
  // Losing focus and being minimized can both report the same change, and listeners should hear of
  // it once.
  if (active == _active) return;
  _active = active;
  if (active) {
    onActivate.emit();
  } else {
    onDeactivate.emit();
  }
}

void App::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      askToQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      setActive(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      setActive(true);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        setActive(false);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED) {
        setActive(true);
#ifdef __EMSCRIPTEN__
      } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        setActive(false);  // the page's tab went to the background
      } else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
        setActive(true);
#endif
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        onResize.emit(outputWidth(), outputHeight());
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
        toggleFullscreen();
        break;
      }
      dispatchKey({static_cast<int>(e.key.keysym.scancode), e.key.repeat != 0});
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      onRenderReset.emit();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        _pads.emplace_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (std::erase_if(_pads, [&](const auto& pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) ==
                   e.cdevice.which;
          }) > 0)
        onPadRemoved.emit();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // Start and B act as the back key.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
          e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
        dispatchKey({SDL_SCANCODE_AC_BACK, false});
      // The pad walks the menus as the keyboard does.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) dispatchKey({SDL_SCANCODE_RETURN, false});
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT)
        dispatchKey({SDL_SCANCODE_LEFT, false});
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        dispatchKey({SDL_SCANCODE_RIGHT, false});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Began
                           : e.type == SDL_FINGERUP ? PointerPhase::Ended
                                                    : PointerPhase::Moved;
      onPointer.emit({static_cast<long long>(e.tfinger.fingerId), phase,
                      e.tfinger.x * float(outputWidth()), e.tfinger.y * float(outputHeight())});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Touches also arrive as synthetic mouse events; the finger events above carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int ww = 0, wh = 0;
      SDL_GetWindowSize(_window.get(), &ww, &wh);
      float sx = ww > 0 ? float(outputWidth()) / float(ww) : 1,
            sy = wh > 0 ? float(outputHeight()) / float(wh) : 1;
      if (e.type == SDL_MOUSEMOTION) {
        if (_mouseDown) onPointer.emit({-1, PointerPhase::Moved, e.motion.x * sx, e.motion.y * sy});
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        _mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
        onPointer.emit({-1, _mouseDown ? PointerPhase::Began : PointerPhase::Ended, e.button.x * sx,
                        e.button.y * sy});
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      onWheel.emit(e.wheel.preciseY, float(mx), float(my));
      break;
    }
    default:
      break;
  }
}

// The list and the returned Connection share the entry. Disconnecting only marks it, and the
// marked ones are swept out here and in dispatchKey.
Connection App::addKeyHandler(std::function<bool(const KeyEvent&)> handler) {
  std::erase_if(_keyHandlers, [](const auto& h) { return !h->connected; });
  auto entry = std::make_shared<KeyHandler>();
  entry->handle = std::move(handler);
  _keyHandlers.push_back(entry);
  return Connection(entry);
}

// Offers the key to the newest handler first and stops at the first that returns true, so one
// added later can hide keys from those before it. The result tells whether the key was taken.
bool App::dispatchKey(const KeyEvent& event) {
  std::erase_if(_keyHandlers, [](const auto& h) { return !h->connected; });
  // A copy: a handler may add or remove handlers; one removed meanwhile is not called.
  auto handlers = _keyHandlers;
  // The copied pointers keep each entry alive while it runs, even if the handler disconnects
  // itself and the list is swept during the call.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if ((*it)->connected && (*it)->handle(event)) return true;
  }
  return false;
}

// Cuts out the centre and stretches the rest, so that movement starts from 0 at the edge of the
// dead zone without a jump. With a zone of 0.2, (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5. The
// direction is kept and the length is capped at 1. deadZone must be below 1.
StickInput App::applyDeadZone(float x, float y, float deadZone) {
  float length = std::sqrt(x * x + y * y);
  // The second test matters when the dead zone is 0: a centred stick would otherwise divide by
  // zero.
  if (length < deadZone || length == 0) return {};
  float scaled = std::min(1.0f, (length - deadZone) / (1 - deadZone));
  return {x / length * scaled, y / length * scaled, true};
}

StickInput App::padStick(bool right) const {
  for (const auto& pad : _pads) {
    auto axis = [&](SDL_GameControllerAxis a) {
      // The axis runs from -32768 to 32767, so full left comes out a hair beyond -1. The cap in
      // applyDeadZone takes care of it.
      return float(SDL_GameControllerGetAxis(pad.get(), a)) / 32767.0f;
    };
    StickInput s = right ? applyDeadZone(axis(SDL_CONTROLLER_AXIS_RIGHTX),
                                         axis(SDL_CONTROLLER_AXIS_RIGHTY), 0.2f)
                         : applyDeadZone(axis(SDL_CONTROLLER_AXIS_LEFTX),
                                         axis(SDL_CONTROLLER_AXIS_LEFTY), 0.2f);
    // The first pad pushed out of its dead zone wins, and sticks of several pads are not added up.
    if (s.active) return s;
  }
  return {};
}

namespace {
StickInput keyStick(SDL_Scancode left, SDL_Scancode right, SDL_Scancode up, SDL_Scancode down) {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // Opposite keys cancel out, so left and right held together count as no input. Down is positive
  // y, as on the screen.
  float x = float(keys[right]) - float(keys[left]);
  float y = float(keys[down]) - float(keys[up]);
  if (x == 0 && y == 0) return {};
  // A diagonal is as fast as a straight line.
  float length = std::sqrt(x * x + y * y);
  return {x / length, y / length, true};
}
}  // namespace

// The sources are ranked and not mixed: arrows, then the ESDF keys, then the left stick. A source
// is read only when those before it are idle.
StickInput App::moveInput() const {
  StickInput arrows =
      keyStick(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN);
  if (arrows.active) return arrows;
  StickInput esdf = keyStick(SDL_SCANCODE_S, SDL_SCANCODE_F, SDL_SCANCODE_E, SDL_SCANCODE_D);
  if (esdf.active) return esdf;
  return padStick(false);
}

// Ranked the same way as moveInput: the IJKL keys come before the right stick.
StickInput App::aimInput() const {
  StickInput ijkl = keyStick(SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_I, SDL_SCANCODE_K);
  if (ijkl.active) return ijkl;
  return padStick(true);
}

// Writes x and y, in output pixels, only when it returns true. Otherwise the caller's values stay
// as they were.
bool App::rightMouseHeld(float& x, float& y) const {
  int mx = 0, my = 0;
  Uint32 buttons = SDL_GetMouseState(&mx, &my);
  if (!(buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))) return false;
  int ww = 0, wh = 0;
  if (_window) SDL_GetWindowSize(_window.get(), &ww, &wh);
  x = float(mx) * (ww > 0 ? float(outputWidth()) / float(ww) : 1);
  y = float(my) * (wh > 0 ? float(outputHeight()) / float(wh) : 1);
  return true;
}

// Returns "" on success and the error text otherwise. It reads what the renderer currently holds,
// so the picture has to be drawn first.
std::string App::saveScreenshot(const std::string& path) const {
  int w = outputWidth(), h = outputHeight();
  std::unique_ptr<SDL_Surface, SurfaceDeleter> shot(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!shot) return std::string("cannot make the screenshot: ") + SDL_GetError();
  if (SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                           shot->pitch) != 0)
    return std::string("cannot read the frame: ") + SDL_GetError();
  if (IMG_SavePNG(shot.get(), path.c_str()) != 0)
    return "cannot write the screenshot " + path + ": " + IMG_GetError();
  return {};
}

void App::toggleFullscreen() {
  if (!_window) return;
  if (_fullscreen->active()) {
    _fullscreen->leave();
  } else {
    _fullscreen->enter();
  }
  // Tells listeners the new output size at once, without waiting for the window's own size event.
  onResize.emit(outputWidth(), outputHeight());
}

}  // namespace platform
