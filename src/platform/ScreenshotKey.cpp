/*
 * Turns a press of F12 into a PNG of the next drawn frame. The key handler only sets a flag in the
 * shared state; afterDraw() clears it, picks a free name, has the app save the picture and reports
 * the outcome through the log and onShot.
 */
#include "platform/ScreenshotKey.hpp"

#include <SDL.h>

#include <ctime>
#include <string>

#include "platform/App.hpp"
#include "platform/Log.hpp"

namespace platform {

namespace fs = std::filesystem;

struct ScreenshotKey::State {
  fs::path folder;
  bool requested = false;
};

namespace {
fs::path freeName(const fs::path& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string base = std::string("ombrisk-") + stamp;
  fs::path path = folder / (base + ".png");
  std::error_code ec;
  // A second picture within the same second gets "-2", the next "-3". A lookup that fails counts
  // as a free name and ends the loop.
  for (int n = 2; fs::exists(path, ec); ++n)
    path = folder / (base + "-" + std::to_string(n) + ".png");
  return path;
}
}  // namespace

ScreenshotKey::ScreenshotKey(App& app, fs::path folder)
    : _app(app), _state(std::make_shared<State>()) {
  _state->folder = std::move(folder);
  _keyHandler = _app.addKeyHandler([state = _state](const KeyEvent& key) {
    if (key.scancode != SDL_SCANCODE_F12) return false;
    // Repeats are answered with true as well but ask for nothing, so holding the key gives one
    // picture.
    if (!key.repeat) state->requested = true;
    return true;
  });
}

ScreenshotKey::~ScreenshotKey() = default;

fs::path ScreenshotKey::afterDraw() {
  if (!_state->requested) return {};
  // Cleared before anything can fail, so a failed picture is reported once and not tried again
  // every frame.
  _state->requested = false;
  std::error_code ec;
  auto failed = [this](const std::string& why) {
    log("Screenshot not saved: " + why);
    onShot.emit({}, why);
    return fs::path();
  };
  if (_state->folder.empty()) return failed("no pictures folder (HOME is not set)");
  fs::create_directories(_state->folder, ec);
  fs::path path = freeName(_state->folder);
  std::string error = _app.saveScreenshot(path.string());
  if (!error.empty()) return failed(error);
  log("Screenshot saved to " + path.string());
  onShot.emit(path, {});
  return path;
}

}  // namespace platform
