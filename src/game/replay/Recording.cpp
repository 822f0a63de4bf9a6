#include "game/replay/Recording.hpp"

// Every platform but the browser has zlib; a browser build keeps no recordings.
#if __has_include(<zlib.h>)
#include <zlib.h>
#define OMBRISK_HAS_ZLIB 1
#endif

#include <cmath>
#include <cstring>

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
constexpr std::uint32_t largestPlain = 64u << 20;
constexpr double ticksPerSecond = 1e4;
// An hour, far above any frame step (the app's clock gives a quarter of a second at most).
constexpr std::int64_t largestTicks = 3600 * 10'000;

// Frame tag bits: the kind in the low two, then what follows.
constexpr std::uint8_t sameStep = 1 << 2;
constexpr std::uint8_t tickStep = 1 << 3;  // a whole number of ticks (tenths of a millisecond)
constexpr std::uint8_t sameLeft = 1 << 4;
constexpr std::uint8_t sameRight = 1 << 5;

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

std::uint64_t ticks(double seconds, bool& exact) {
  double t = std::round(seconds * ticksPerSecond);
  exact = seconds >= 0 && t <= double(largestTicks) &&
          double(std::uint64_t(t)) / ticksPerSecond == seconds;
  return exact ? std::uint64_t(t) : 0;
}

// Window steps wander around the display's period: each is stored as its difference from the
// last one in ticks, which takes a byte or two.
std::uint64_t zigzag(std::int64_t v) {
  return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) {
  return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
}

[[maybe_unused]] void writeFrames(Writer& w, const std::vector<Frame>& frames) {
  w.varint(frames.size());
  Frame previous;
  previous.seconds = -1;
  std::int64_t previousTicks = 0;
  for (const Frame& f : frames) {
    std::uint8_t tag = std::uint8_t(f.kind);
    bool exact = false;
    std::uint64_t count = ticks(f.seconds, exact);
    if (bitsOf<std::uint64_t>(f.seconds) == bitsOf<std::uint64_t>(previous.seconds)) {
      tag |= sameStep;
    } else if (exact) {
      tag |= tickStep;
    }
    bool playing = f.kind == Frame::Kind::Playing;
    if (playing && f.leftX == previous.leftX && f.leftY == previous.leftY) tag |= sameLeft;
    if (playing && f.rightX == previous.rightX && f.rightY == previous.rightY) tag |= sameRight;
    w.u8(tag);
    if (!(tag & sameStep)) {
      if (tag & tickStep) {
        w.varint(zigzag(std::int64_t(count) - previousTicks));
        previousTicks = std::int64_t(count);
      } else {
        w.f64(f.seconds);
      }
    }
    if (playing && !(tag & sameLeft)) {
      w.u8(std::uint8_t(f.leftX));
      w.u8(std::uint8_t(f.leftY));
    }
    if (playing && !(tag & sameRight)) {
      w.u8(std::uint8_t(f.rightX));
      w.u8(std::uint8_t(f.rightY));
    }
    double seconds = f.seconds;
    if (playing) previous = f;
    previous.seconds = seconds;
  }
}

[[maybe_unused]] bool readFrames(Reader& r, std::vector<Frame>& frames) {
  std::uint64_t count = r.varint();
  if (!r.ok() || count > largestPlain) return false;
  frames.reserve(count);
  Frame previous;
  previous.seconds = -1;
  std::int64_t previousTicks = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t tag = r.u8();
    if ((tag & 3) == 3 || (tag & 0xC0)) return false;
    Frame f = previous;
    f.kind = Frame::Kind(tag & 3);
    if (!(tag & sameStep)) {
      if (tag & tickStep) {
        std::int64_t delta = unzigzag(r.varint());
        if (delta > largestTicks || delta < -largestTicks) return false;
        previousTicks += delta;
        if (previousTicks < 0 || previousTicks > largestTicks) return false;
        f.seconds = double(previousTicks) / ticksPerSecond;
      } else {
        f.seconds = r.f64();
      }
    }
    if (!(f.seconds >= 0) || f.seconds > 3600) return false;
    bool playing = f.kind == Frame::Kind::Playing;
    if (playing && !(tag & sameLeft)) {
      f.leftX = std::int8_t(r.u8());
      f.leftY = std::int8_t(r.u8());
    }
    if (playing && !(tag & sameRight)) {
      f.rightX = std::int8_t(r.u8());
      f.rightY = std::int8_t(r.u8());
    }
    if (!r.ok()) return false;
    double seconds = f.seconds;
    if (playing) {
      previous = f;
    } else {
      f.leftX = f.leftY = f.rightX = f.rightY = 0;
    }
    previous.seconds = seconds;
    frames.push_back(f);
  }
  return true;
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
  writeFrames(body, frames);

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
  if (plainSize > largestPlain) {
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
    error = "recorded by another version of the game (" + rec.buildVersion + ", this is " +
            replay::buildVersion() + ")";
    return std::nullopt;
  }
  rec.mode = r.text();
  rec.seed = r.u64();
  rec.startMs = r.f64();
  rec.results.score = int(std::int64_t(r.varint()));
  rec.results.totalTime = r.f64();
  rec.results.deaths = int(r.varint());
  rec.results.quit = r.u8() != 0;
  std::uint64_t kinds = r.varint();
  if (kinds > 16) {
    error = "damaged (results)";
    return std::nullopt;
  }
  for (std::uint64_t i = 0; i < kinds && r.ok(); ++i) {
    std::string kind = r.text();
    rec.results.kills[kind] = (long long)(r.varint());
  }
  if (!r.ok() || !(rec.startMs >= 0) || !std::isfinite(rec.startMs) ||
      !std::isfinite(rec.results.totalTime)) {
    error = "damaged (header fields)";
    return std::nullopt;
  }
  if (!readFrames(r, rec.frames) || !r.atEnd()) {
    error = "damaged (frames)";
    return std::nullopt;
  }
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
