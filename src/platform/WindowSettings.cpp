/*
 * Turns the window's state into JSON and back, moves the file between folders, and fits a stored
 * window to the displays present. Reading goes from Storage through fromJson(), which checks each
 * number's range; writing goes through toJson(). keptOn() is a separate step on a copy, for the
 * caller to apply once the displays are known.
 */
#include "platform/WindowSettings.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/OutsideData.hpp"
#include "platform/Storage.hpp"

namespace platform {

namespace {
constexpr int smallest = 16;
constexpr int largest = 16384;
// Positions beyond this are no desktop's: a damaged file, not a window.
constexpr int farthest = 1 << 20;
// A window counts as on a display when at least this square of it shows there.
constexpr int visible = 32;
// The file holds five small numbers; anything much larger is not one of ours.
constexpr std::size_t maxFileBytes = 4096;

// How much of the span [a, a + length) lies within [b, b + size).
int overlap(int a, int length, int b, int size) {
  // A window at 100 of length 400 on a display from 0 to 300 gives min(500, 300) - max(100, 0) =
  // 200; spans that do not meet give a negative difference, cut to 0.
  return std::max(0, std::min(a + length, b + size) - std::max(a, b));
}

bool overlapsEnough(const WindowSettings& w, const ScreenRect& d) {
  // The square asked for shrinks with the window: one only 16 wide has to show 16, since it could
  // never show 32.
  int left = std::max(w.x, d.x), right = std::min(w.x + w.width, d.x + d.width);
  int top = std::max(w.y, d.y), bottom = std::min(w.y + w.height, d.y + d.height);
  return right - left >= std::min(visible, w.width) && bottom - top >= std::min(visible, w.height);
}
}  // namespace

std::optional<WindowSettings> WindowSettings::read(const Storage& storage) {
  auto text = storage.read(fileName, maxFileBytes);
  if (!text) return std::nullopt;
  return fromJson(*text);
}

bool WindowSettings::write(const Storage& storage) const {
  return storage.write(fileName, toJson());
}

std::optional<WindowSettings> WindowSettings::fromJson(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& json = *parsed;
  // The range is checked in the wide type before the cast to int. A number written as 3.0 is a
  // float to the parser and is not accepted.
  auto integer = [&](const char* key, int low, int high) -> std::optional<int> {
    auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) return std::nullopt;
    auto value = it->get<long long>();
    if (value < low || value > high) return std::nullopt;
    return int(value);
  };
  WindowSettings s;
  auto width = integer("width", smallest, largest), height = integer("height", smallest, largest);
  // Only the size is required: without it the whole file is refused, while a bad position or
  // full-screen flag just falls back to none or false.
  if (!width || !height) return std::nullopt;
  s.width = *width;
  s.height = *height;
  auto x = integer("x", -farthest, farthest), y = integer("y", -farthest, farthest);
  // One coordinate alone is no position: either both are taken or neither.
  s.hasPosition = x && y;
  if (s.hasPosition) {
    s.x = *x;
    s.y = *y;
  }
  auto full = json.find("fullscreen");
  s.fullscreen = full != json.end() && full->is_boolean() && full->get<bool>();
  return s;
}

std::string WindowSettings::toJson() const {
  nlohmann::json json = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
  if (hasPosition) {
    json["x"] = x;
    json["y"] = y;
  }
  return json.dump(2) + "\n";
}

std::optional<WindowSettings> WindowSettings::readMoving(const std::filesystem::path& folder,
                                                         const std::filesystem::path& earlier,
                                                         bool move) {
  if (!folder.empty()) {
    if (auto kept = read(Storage(folder))) return kept;
  }
  // If both folders are the same, the read above has already found nothing there.
  if (earlier.empty() || earlier == folder) return std::nullopt;
  Storage old(earlier);
  auto kept = read(old);
  // A failed removal is ignored: from now on the copy in `folder` is found first.
  if (kept && move && !folder.empty() && kept->writeInto(folder).empty()) {
    std::error_code ec;
    std::filesystem::remove(earlier / fileName, ec);
  }
  return kept;
}

std::string WindowSettings::writeInto(const std::filesystem::path& folder) const {
  std::error_code ec;
  // The error is not looked at here, since a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(folder, ec);
  Storage storage(folder);
  if (write(storage)) return {};
  return storage.lastError().empty() ? "cannot write into " + folder.string() : storage.lastError();
}

WindowSettings WindowSettings::keptOn(const std::vector<ScreenRect>& displays) const {
  if (displays.empty()) return *this;
  // The display the window shows on most, if it shows anywhere.
  const ScreenRect* home = nullptr;
  // Starts below any possible area so that the first display to qualify is taken; on a tie the
  // earlier one stays.
  long long most = -1;
  if (hasPosition) {
    for (const ScreenRect& d : displays) {
      if (!overlapsEnough(*this, d)) continue;
      const long long shown =
          (long long)overlap(x, width, d.x, d.width) * overlap(y, height, d.y, d.height);
      if (shown > most) {
        most = shown;
        home = &d;
      }
    }
  }
  const ScreenRect& d = home ? *home : displays.front();
  WindowSettings kept = *this;
  // The inner max keeps the upper bound from falling below the lower one, for which std::clamp is
  // undefined.
  kept.width = std::clamp(width, smallest, std::max(smallest, d.width));
  kept.height = std::clamp(height, smallest, std::max(smallest, d.height));
  if (!hasPosition) return kept;
  if (home) {
    // On a display from 0 to 1920, a window 1280 wide at x = 1800 moves to 1920 - 1280 = 640. The
    // size must be clamped first, as the bound depends on it.
    kept.x = std::clamp(x, d.x, std::max(d.x, d.x + d.width - kept.width));
    kept.y = std::clamp(y, d.y, std::max(d.y, d.y + d.height - kept.height));
  } else {
    kept.x = d.x + (d.width - kept.width) / 2;
    kept.y = d.y + (d.height - kept.height) / 2;
  }
  return kept;
}

}  // namespace platform
