#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Signal.hpp"

namespace platform {

class App;

// F12 saves what the window shows as a PNG in a folder (the user's pictures folder by default),
// named after the local time ("ombrisk-2026-12-24_20-15-03.png", with "-2", "-3"... when that
// name is taken), and logs where it went or why it could not be written.
class ScreenshotKey {
 public:
  ScreenshotKey(App& app, std::filesystem::path folder);
  ~ScreenshotKey();
  ScreenshotKey(const ScreenshotKey&) = delete;
  ScreenshotKey& operator=(const ScreenshotKey&) = delete;

  // Takes the picture asked for since the last call: call it once the frame is drawn, before it
  // is shown. Returns the file written, or an empty path when none was asked for or it failed.
  std::filesystem::path afterDraw();

  // Emitted for each picture asked for: the file written, or an empty path and why it failed.
  Signal<const std::filesystem::path&, const std::string&> onShot;

 private:
  struct State;
  App& _app;
  std::shared_ptr<State> _state;  // shared with the key handler
  Connection _keyHandler;         // F12, unhooked with this object
};

}  // namespace platform
