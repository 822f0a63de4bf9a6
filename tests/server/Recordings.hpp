#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "game/replay/Recording.hpp"

namespace recordings {

namespace replay = zandrel::ombrisk::replay;

inline std::string golden(const std::string& name) {
  std::ifstream in(std::string(OMBRISK_SOURCE_DIR) + "/tests/replays/" + name + ".ombrisk-replay",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline replay::Recording decoded(const std::string& bytes) {
  std::string error;
  return *replay::Recording::decode(bytes, error);
}

// A well-formed recording of a game nobody played: a few frames and the given claims. Only a
// verifier that accepts everything enters it (the durability and load tests use one).
inline std::string made(std::uint64_t seed, int score, double gameTime = 12.5) {
  replay::Recording r;
  r.buildVersion = replay::buildVersion();
  r.mode = "Vovevazaruv";
  r.seed = seed;
  r.results.score = score;
  r.results.totalTime = gameTime;
  for (int i = 0; i < 20; ++i)
    r.frames.push_back({1.0 / 60, replay::Frame::Kind::Playing, 1, 2, 3, 4});
  return r.encode();
}

}  // namespace recordings
