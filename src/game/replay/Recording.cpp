#include "game/replay/Recording.hpp"

// Every platform but the browser has zlib; a browser build keeps no recordings.
#if __has_include(<zlib.h>)
#include <zlib.h>
#define OMBRISK_HAS_ZLIB 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zandrel::ombrisk::replay {

namespace {

// The bits of a value as another type of the same size (std::bit_cast, which not every
// standard library of the builds has yet).
template <class To, class From>
To bitsOf(const From& value) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

// Without zlib (the web build) nothing is packed or read, and the format's pieces go unused.
[[maybe_unused]] constexpr char magic[8] = {'O', 'M', 'B', 'R', 'P', 'L', 'A', 'Y'};
// magic, format version, compressed size, plain size
[[maybe_unused]] constexpr std::size_t headerSize = 8 + 2 + 4 + 4;
// A 30-minute game is far below this; anything larger is not a recording of this game.
[[maybe_unused]] constexpr std::uint32_t largestPlain = 64u << 20;
// What deflate can pack into one byte at best: a claimed size beyond this many bytes for each
// packed one cannot be true.
[[maybe_unused]] constexpr std::uint64_t bestPacking = 1032;
constexpr double ticksPerSecond = 1e4;

class Writer {
 public:
  void u8(std::uint8_t v) { _out.push_back(char(v)); }
  void u16(std::uint16_t v) { fixed(v, 2); }
  void u32(std::uint32_t v) { fixed(v, 4); }
  void u64(std::uint64_t v) { fixed(v, 8); }
  void f64(double v) { u64(bitsOf<std::uint64_t>(v)); }
  void varint(std::uint64_t v) {
    while (v >= 0x80) {
      u8(std::uint8_t(v | 0x80));
      v >>= 7;
    }
    u8(std::uint8_t(v));
  }
  void text(const std::string& s) {
    varint(s.size());
    _out += s;
  }
  std::string& bytes() { return _out; }

 private:
  void fixed(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) u8(std::uint8_t(v >> (8 * i)));
  }
  std::string _out;
};

// Reads what Writer wrote; any read past the end marks the reader bad and yields zeros.
class Reader {
 public:
  explicit Reader(std::string_view in) : _in(in) {}
  bool ok() const { return _ok; }
  bool atEnd() const { return _at == _in.size(); }
  std::uint8_t u8() {
    if (_at >= _in.size()) {
      _ok = false;
      return 0;
    }
    return std::uint8_t(_in[_at++]);
  }
  std::uint16_t u16() { return std::uint16_t(fixed(2)); }
  std::uint32_t u32() { return std::uint32_t(fixed(4)); }
  std::uint64_t u64() { return fixed(8); }
  double f64() { return bitsOf<double>(u64()); }
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b = u8();
      v |= std::uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    _ok = false;
    return 0;
  }
  std::string_view rest() const { return _in.substr(_at); }
  void skip(std::size_t n) { _at += std::min(n, _in.size() - _at); }
  std::string text(std::size_t longest = 256) {
    std::uint64_t n = varint();
    if (n > longest || n > _in.size() - _at) {
      _ok = false;
      return {};
    }
    std::string s(_in.substr(_at, n));
    _at += n;
    return s;
  }

 private:
  std::uint64_t fixed(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(u8()) << (8 * i);
    return v;
  }
  std::string_view _in;
  std::size_t _at = 0;
  bool _ok = true;
};

// A text of the file in a message: printable ASCII as it is, any other byte as \xNN, and no
// longer than a version label gets.
[[maybe_unused]] std::string shown(std::string_view text) {
  constexpr std::size_t longest = 32;
  std::string out;
  for (unsigned char c : text.substr(0, longest)) {
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return text.size() > longest ? out + "..." : out;
}

}  // namespace

std::int8_t quantiseStick(double value) {
  if (!(value == value)) return 0;
  double clamped = std::max(-1.0, std::min(1.0, value));
  long q = std::lround(clamped * 127);
  if (q == 0 && value != 0) q = value > 0 ? 1 : -1;
  return std::int8_t(q);
}

double quantiseStep(double seconds) {
  return std::round(seconds * ticksPerSecond) / ticksPerSecond;
}

// The game's own version, without the platform's suffix: a recording made on one platform plays
// on the others.
std::string buildVersion() {
  return OMBRISK_VERSION;
}

#ifdef OMBRISK_HAS_ZLIB

std::string Recording::encode() const {
  Writer body;
  body.text(buildVersion);
  body.text(mode);
  body.u64(seed);
  body.f64(startMs);
  body.varint(std::uint64_t(std::int64_t(results.score)));
  body.f64(results.totalTime);
  body.varint(std::uint64_t(std::max(0, results.deaths)));
  body.u8(results.quit ? 1 : 0);
  body.varint(results.kills.size());
  for (const auto& [kind, count] : results.kills) {
    body.text(kind);
    body.varint(std::uint64_t(std::max(0LL, count)));
  }
  body.varint(frames.size());
  body.bytes() += frames.encoded();

  const std::string& plain = body.bytes();
  uLongf packedSize = compressBound(uLong(plain.size()));
  std::string packed(packedSize, '\0');
  // Packing runs in the game-over frame: zlib's default level packs within about 1 % of its
  // best at a tenth of the time.
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(plain.data()), uLong(plain.size()),
            Z_DEFAULT_COMPRESSION);
  packed.resize(packedSize);

  Writer file;
  file.bytes().append(magic, sizeof magic);
  file.u16(formatVersion);
  file.u32(std::uint32_t(packed.size()));
  file.u32(std::uint32_t(plain.size()));
  file.bytes() += packed;
  return std::move(file.bytes());
}

std::optional<Recording> Recording::decode(std::string_view bytes, std::string& error) {
  if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
    error = "not an Ombrisk recording";
    return std::nullopt;
  }
  if (bytes.size() < headerSize) {
    error = "truncated";
    return std::nullopt;
  }
  Reader header(bytes.substr(sizeof magic, headerSize - sizeof magic));
  std::uint16_t version = header.u16();
  std::uint32_t packedSize = header.u32();
  std::uint32_t plainSize = header.u32();
  if (version > formatVersion) {
    error = "made by a newer version of the game (format " + std::to_string(version) + ")";
    return std::nullopt;
  }
  if (version != formatVersion) {
    error = "unknown format " + std::to_string(version);
    return std::nullopt;
  }
  if (bytes.size() - headerSize < packedSize) {
    error = "truncated";
    return std::nullopt;
  }
  if (bytes.size() - headerSize > packedSize) {
    error = "damaged (bytes after the end)";
    return std::nullopt;
  }
  if (plainSize > largestPlain || plainSize > std::uint64_t(packedSize) * bestPacking) {
    error = "damaged (impossible size)";
    return std::nullopt;
  }
  std::string plain(plainSize, '\0');
  uLongf unpacked = plainSize;
  int status = uncompress(reinterpret_cast<Bytef*>(plain.data()), &unpacked,
                          reinterpret_cast<const Bytef*>(bytes.data() + headerSize), packedSize);
  if (status != Z_OK || unpacked != plainSize) {
    error = "damaged (the compressed data does not check out)";
    return std::nullopt;
  }

  Reader r(plain);
  Recording rec;
  rec.buildVersion = r.text();
  if (r.ok() && rec.buildVersion != replay::buildVersion()) {
    // The file's text is shown made safe: a damaged one may hold any byte.
    error = "recorded by another version of the game (" + shown(rec.buildVersion) + ", this is " +
            replay::buildVersion() + ")";
    return std::nullopt;
  }
  rec.mode = r.text();
  rec.seed = r.u64();
  rec.startMs = r.f64();
  // Figures are read as they were written: a value no game can have is damage, not wrapped round.
  bool inRange = true;
  const std::int64_t score = std::int64_t(r.varint());
  inRange &= score >= std::numeric_limits<int>::min() && score <= std::numeric_limits<int>::max();
  rec.results.score = int(score);
  rec.results.totalTime = r.f64();
  const std::uint64_t deaths = r.varint();
  inRange &= deaths <= std::uint64_t(std::numeric_limits<int>::max());
  rec.results.deaths = int(deaths);
  rec.results.quit = r.u8() != 0;
  std::uint64_t kinds = r.varint();
  if (kinds > 16) {
    error = "damaged (results)";
    return std::nullopt;
  }
  for (std::uint64_t i = 0; i < kinds && r.ok(); ++i) {
    std::string kind = r.text();
    const std::uint64_t count = r.varint();
    inRange &= count <= std::uint64_t(std::numeric_limits<long long>::max());
    rec.results.kills[kind] = (long long)(count);
  }
  if (!r.ok() || !inRange || !(rec.startMs >= 0) || !std::isfinite(rec.startMs) ||
      !std::isfinite(rec.results.totalTime)) {
    error = "damaged (header fields)";
    return std::nullopt;
  }
  const std::string tooLong = "claims more than " + std::to_string(int(longestGame / 3600)) +
                              " hours of game time, the most a recording may hold";
  if (rec.results.totalTime > longestGame) {
    error = tooLong;
    return std::nullopt;
  }
  std::uint64_t count = r.varint();
  std::size_t used = 0;
  double seconds = 0;
  auto frames =
      r.ok() ? FrameList::decode(r.rest(), count, used, seconds, longestGame) : std::nullopt;
  if (seconds > longestGame) {
    error = tooLong;
    return std::nullopt;
  }
  r.skip(used);
  if (!frames || !r.atEnd()) {
    error = "damaged (frames)";
    return std::nullopt;
  }
  rec.frames = std::move(*frames);
  return rec;
}

#else

std::string Recording::encode() const {
  return {};
}

std::optional<Recording> Recording::decode(std::string_view, std::string& error) {
  error = "this build of the game reads no recordings";
  return std::nullopt;
}

#endif

}  // namespace zandrel::ombrisk::replay
