#pragma once

#include <filesystem>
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
// it was full screen. Kept in a small file in the game's config folder and read at the next start.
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

  // The settings kept in `folder`. When it has none and `earlier` (where the file was kept
  // before) holds valid ones, those are taken, and with `move` they are written into `folder`
  // (made if needed) and only then removed from `earlier`, so that nothing is lost on the way.
  static std::optional<WindowSettings> readMoving(const std::filesystem::path& folder,
                                                  const std::filesystem::path& earlier, bool move);
  // Writes the file into `folder`, made if needed; the error, or empty on success.
  std::string writeInto(const std::filesystem::path& folder) const;

  static std::optional<WindowSettings> fromJson(std::string_view text);
  std::string toJson() const;

  // The same window kept within reach of `displays` (their usable areas, without panels and
  // docks): no larger than the display it mostly shows on, and moved the least it takes to show
  // whole there. One that would show less than a 32-pixel square on every display opens centred
  // on the first one; one without a position is only made to fit the first. With no display
  // known it is left as it is.
  WindowSettings keptOn(const std::vector<ScreenRect>& displays) const;
};

}  // namespace platform
