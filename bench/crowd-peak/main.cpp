// ombrisk-crowd-peak FILE [ENEMIES]: replays a recording through the world alone and prints, as
// one JSON line, its largest crowd and the game time it was reached, and the span of game time
// in which the world held ENEMIES (default 9,000) or more: where a window replay should seek to
// meet its largest crowd (bench/crowd-window.sh). Frames count from 1, the recording's first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "game/replay/Recording.hpp"
#include "world/Modes.hpp"
#include "world/World.hpp"

namespace {
using zandrel::ombrisk::replay::Frame;
using zandrel::ombrisk::replay::Recording;
using zandrel::ombrisk::replay::worldInput;
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ombrisk-crowd-peak FILE [ENEMIES]\n");
    return 1;
  }
  const std::size_t threshold = argc > 2 ? std::size_t(std::strtoul(argv[2], nullptr, 10)) : 9000;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto recording = Recording::decode(bytes, error);
  if (!recording) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  world::World game(recording->mode == "Vovevazaruv" ? world::vovevazaruv() : world::duzevivaz(),
                    recording->seed);
  std::size_t most = 0, frames = 0, index = 0, firstFrame = 0, lastFrame = 0;
  double played = 0, mostAt = 0, firstAbove = -1, lastAbove = -1;
  for (const Frame& frame : recording->frames) {
    game.step(frame.seconds, worldInput(frame));
    played += frame.seconds;
    ++index;
    const std::size_t crowd = game.enemies().size();
    // As --replay-seek counts: every frame's time, pauses and background included.
    const double at = played;
    if (crowd > most) most = crowd, mostAt = at;
    if (crowd >= threshold) {
      if (firstAbove < 0) firstAbove = at, firstFrame = index;
      lastAbove = at;
      lastFrame = index;
      ++frames;
    }
  }
  std::printf(
      "{\"mostEnemies\":%zu,\"mostAtSeconds\":%.2f,\"threshold\":%zu,\"firstAboveSeconds\":%.2f,"
      "\"lastAboveSeconds\":%.2f,\"framesAbove\":%zu,\"firstAboveFrame\":%zu,"
      "\"lastAboveFrame\":%zu}\n",
      most, mostAt, threshold, firstAbove, lastAbove, frames, firstFrame, lastFrame);
  return 0;
}
