#pragma once

// What the recording fuzz target checks of each input, shared with the test that replays its
// corpus in the ordinary test run.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/replay/Recording.hpp"

namespace recording_checks {

using zandrel::ombrisk::replay::Frame;
using zandrel::ombrisk::replay::Recording;

inline constexpr std::string_view magic{"OMBRPLAY", 8};

// The input as a whole recording file: itself when it starts like one, otherwise the input taken
// as the unpacked body, packed behind a valid header.
inline std::string asRecordingFile(std::string_view input) {
  if (input.substr(0, magic.size()) == magic) return std::string(input);
  uLongf packedSize = compressBound(uLong(input.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(input.data()), uLong(input.size()), Z_BEST_SPEED);
  packed.resize(packedSize);
  std::string file(magic);
  auto put = [&file](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(char(std::uint8_t(value >> (8 * i))));
  };
  put(Recording::formatVersion, 2);
  put(packed.size(), 4);
  put(input.size(), 4);
  return file + packed;
}

inline bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameRecording(const Recording& a, const Recording& b) {
  if (a.buildVersion != b.buildVersion || a.mode != b.mode || a.seed != b.seed ||
      !sameBits(a.startMs, b.startMs) || !(a.results == b.results) ||
      !sameBits(a.results.totalTime, b.results.totalTime) || a.frames.size() != b.frames.size())
    return false;
  auto other = b.frames.begin();
  for (const Frame& frame : a.frames) {
    if (!(frame == *other) || !sameBits(frame.seconds, other->seconds)) return false;
    ++other;
  }
  return true;
}

// A file is refused in one line, or read; what was read, written and read again is the same, and
// is written the same again.
inline bool readsBackTheSame(const std::string& file) {
  std::string error;
  auto first = Recording::decode(file, error);
  if (!first) return !error.empty() && error.find('\n') == std::string::npos;
  const std::string written = first->encode();
  auto second = Recording::decode(written, error);
  return second && sameRecording(*first, *second) && second->encode() == written;
}

}  // namespace recording_checks
