#include "Replay.hpp"

#include <cstdio>

#include "world/Modes.hpp"
#include "world/World.hpp"

namespace verify {

using zandrel::ombrisk::replay::Frame;
using zandrel::ombrisk::replay::Recording;
using zandrel::ombrisk::replay::Results;
using zandrel::ombrisk::replay::worldInput;

namespace {

// The record's kill counters, by the world's kinds; a Splitty's fragments count for nobody.
constexpr const char* counterOf[world::kindCount] = {"statys",   "followys", "linearys", "rapidys",
                                                     "splittys", "bouncys",  "smartys",  nullptr};

}  // namespace

std::optional<Results> replay(const Recording& recording, std::string& error) {
  world::ModeConfig config;
  if (recording.mode == "Duzevivaz") {
    config = world::duzevivaz();
  } else if (recording.mode == "Vovevazaruv") {
    config = world::vovevazaruv();
  } else {
    error = "a mode this world does not know (" + recording.mode + ")";
    return std::nullopt;
  }
  // The world counts its time from the game's start, as the game plays it.
  world::World game(config, recording.seed);
  Results results;
  for (const char* counter : counterOf) {
    if (counter) results.kills[counter] = 0;
  }
  for (const Frame& frame : recording.frames) {
    // A frame without a world update is one the app spent in the background, or one after the
    // game had ended: the world's clock runs on alone.
    const world::Events& events = game.step(frame.seconds, worldInput(frame));
    results.deaths += events.deaths;
    for (std::size_t k = 0; k < world::kindCount; ++k) {
      if (counterOf[k]) results.kills[counterOf[k]] += events.kills[k];
    }
  }
  results.score = game.score();
  results.totalTime = game.totalTime();
  // The world ends its own game; any other end (the pause dialog, the app closing) is a quit.
  results.quit = !game.ended();
  return results;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string json(const Results& results) {
  std::string out = "{\"deaths\":" + std::to_string(results.deaths) + ",\"kills\":{";
  bool first = true;
  for (const auto& [kind, count] : results.kills) {
    if (!first) out += ',';
    first = false;
    out += quoted(kind) + ":" + std::to_string(count);
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.17g", results.totalTime);
  out += std::string("},\"quit\":") + (results.quit ? "true" : "false") +
         ",\"score\":" + std::to_string(results.score) + ",\"time\":" + time + "}";
  return out;
}

}  // namespace verify
