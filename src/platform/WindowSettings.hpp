#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Storage;

// A rectangle on the desktop, in screen coordinates.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// How the player left the desktop window: its size and position out of full screen, and whether
// it was full screen. Kept in a small file beside the save and read at the next start.
struct WindowSettings {
  static constexpr std::string_view fileName = "window.json";

  int width = 1280;
  int height = 720;
  // A window system that places windows itself (Wayland) gives no position.
  bool hasPosition = false;
  int x = 0;
  int y = 0;
  bool fullscreen = false;

  // The stored settings, or nullopt when there are none or the file is not a valid one.
  static std::optional<WindowSettings> read(const Storage& storage);
  // Replaces the file atomically; false when it cannot be written.
  bool write(const Storage& storage) const;

  static std::optional<WindowSettings> fromJson(std::string_view text);
  std::string toJson() const;

  // The same window kept within reach: one that would show less than a 32-pixel square on every
  // display opens centred on the first one instead, no larger than that display. With no display
  // known it is left as it is.
  WindowSettings keptOn(const std::vector<ScreenRect>& displays) const;
};

}  // namespace platform
