#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One native frame of a game, from its first world update to its end.
struct Frame {
  enum class Kind : std::uint8_t {
    Idle = 0,     // no world update: the app was in the background, or the game ended first
    Paused = 1,   // the world's update ran while it was paused
    Playing = 2,  // the world's update ran with these stick values
  };
  double seconds = 0;  // the step the app's clock, its timers and the world were given
  Kind kind = Kind::Idle;
  // Stick components in 1/127 steps of [-1, 1].
  std::int8_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

// The whole recording of one game: it decides the game, given the same build.
struct Recording {
  static constexpr std::uint16_t formatVersion = 1;

  std::string buildVersion;
  std::string mode;  // the catalogue name ("Duzevivaz")
  std::uint64_t seed = 0;
  double startMs = 0;  // the app's clock just before the first frame
  Results results;
  std::vector<Frame> frames;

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
// A frame step as stored: rounded to tenths of a millisecond.
double quantiseStep(double seconds);

// The version a recording must carry to be played by this build.
std::string buildVersion();

}  // namespace zandrel::ombrisk::replay
