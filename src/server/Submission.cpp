/*
 * Turns the bytes of an uploaded recording into a Summary, or into an error text for the sender.
 * The cheap checks on the size of the file and the unpacked size in its header come first, then
 * the decoding, then the limits on what was decoded. The entry id is left to entryId, which
 * decodes and packs the recording again.
 */
#include "server/Submission.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/replay/Recording.hpp"
#include "server/Text.hpp"

namespace server {

namespace {

namespace replay = zandrel::ombrisk::replay;

// The file header before the packed body: magic, format version, packed size, plain size.
constexpr std::size_t headerSize = 8 + 2 + 4 + 4;

// Lowest byte first: 10 27 00 00 gives 0x2710, or 10000. The caller makes sure that four bytes
// follow `at`; read() uses offset 14, the plain size after 8 + 2 + 4 bytes.
std::uint32_t le32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
  return v;
}

std::string seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f s", s);
  return text;
}

}  // namespace

std::optional<Summary> Submission::read(std::string_view bytes, const Limits& limits,
                                        std::string& error) {
  if (bytes.size() > limits.bodyBytes) {
    error = "larger than " + std::to_string(limits.bodyBytes) + " bytes";
    return std::nullopt;
  }
  // The unpacked size is checked before the reader makes room for it.
  if (bytes.size() >= headerSize && le32(bytes, 14) > limits.plainBytes &&
      std::memcmp(bytes.data(), "OMBRPLAY", 8) == 0) {
    error = "damaged (impossible size)";
    return std::nullopt;
  }
  std::string why;
  std::optional<replay::Recording> rec = replay::Recording::decode(bytes, why);
  if (!rec) {
    error = why;
    return std::nullopt;
  }
  // Checked before the loop below goes through the frames.
  if (rec->frames.size() > limits.frames) {
    error = "more than " + std::to_string(limits.frames) + " frames";
    return std::nullopt;
  }
  Summary s;
  s.fileId = sha256Hex(bytes);
  s.mode = rec->mode;
  s.score = rec->results.score;
  s.gameTime = rec->results.totalTime;
  s.frames = rec->frames.size();
  for (const replay::Frame& f : rec->frames) s.replaySeconds += f.seconds;
  // Written as a negated comparison so that NaN, which fails every comparison, is refused along
  // with negative times.
  if (!(s.gameTime >= 0) || s.gameTime > limits.gameSeconds || s.score < 0) {
    error = "claims a game time past " + seconds(limits.gameSeconds);
    if (s.score < 0) error = "damaged (negative score)";
    return std::nullopt;
  }
  if (s.replaySeconds > limits.gameSeconds) {
    error = "would take " + seconds(s.replaySeconds) + " of game time to replay, past " +
            seconds(limits.gameSeconds);
    return std::nullopt;
  }
  if (s.mode.empty() || s.mode.size() > 32) {
    error = "damaged (mode)";
    return std::nullopt;
  }
  return s;
}

std::string Submission::entryId(std::string_view bytes) {
  std::string why;
  std::optional<replay::Recording> rec = replay::Recording::decode(bytes, why);
  // Hashes the fresh packing and not the bytes given, so differently packed files of one recording
  // share an id.
  return rec ? sha256Hex(rec->encode()) : std::string();
}

}  // namespace server
