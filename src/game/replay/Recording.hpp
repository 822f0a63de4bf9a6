#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/replay/FrameList.hpp"
#include "world/Input.hpp"

namespace zandrel::ombrisk::replay {

// What one game came to: the figures a replay must reach again.
struct Results {
  int score = 0;
  double totalTime = 0;
  int deaths = 0;
  std::map<std::string, long long> kills;  // per kill counter ("statys", ...)
  bool quit = false;                       // ended from the pause dialog

  bool operator==(const Results&) const = default;
};

// The whole recording of one game: it decides the game, given the same build.
struct Recording {
  static constexpr std::uint16_t formatVersion = 1;
  // The longest game a recording may claim, in seconds of game time.
  static constexpr double longestGame = 24 * 3600;

  std::string buildVersion;
  std::string mode;  // the catalogue name ("Duzevivaz")
  std::uint64_t seed = 0;
  double startMs = 0;  // the app's clock just before the first frame
  Results results;
  FrameList frames;

  // The compact file form: a short header, then the rest compressed.
  std::string encode() const;
  // Reads a file's bytes; on any fault returns nullopt and sets `error` to the reason.
  static std::optional<Recording> decode(std::string_view bytes, std::string& error);
};

// A stick component in [-1, 1] as stored; a component off the centre never reads as 0, so a
// stick held a hair off an axis still fires.
std::int8_t quantiseStick(double value);
inline double stickValue(std::int8_t q) {
  return q / 127.0;
}
// What a stored frame hands the world: a frame the app spent in the background, a paused frame,
// or a played one with both sticks as they were stored.
inline world::Input worldInput(const Frame& frame) {
  world::Input input;
  input.background = frame.kind == Frame::Kind::Idle;
  input.paused = frame.kind == Frame::Kind::Paused;
  if (frame.kind == Frame::Kind::Playing) {
    input.left = {stickValue(frame.leftX), stickValue(frame.leftY)};
    input.right = {stickValue(frame.rightX), stickValue(frame.rightY)};
  }
  return input;
}
// A frame step as stored: rounded to tenths of a millisecond.
double quantiseStep(double seconds);

// The version a recording must carry to be played by this build.
std::string buildVersion();

}  // namespace zandrel::ombrisk::replay
