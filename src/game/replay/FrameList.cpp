#include "game/replay/FrameList.hpp"

#include <cmath>
#include <cstring>

namespace zandrel::ombrisk::replay {

namespace {

constexpr double ticksPerSecond = 1e4;
// An hour, far above any frame step (the app's clock gives a quarter of a second at most).
constexpr std::int64_t largestTicks = 3600 * 10'000;
constexpr double largestStep = 3600;

// Frame tag bits: the kind in the low two, then what follows.
constexpr std::uint8_t sameStep = 1 << 2;
constexpr std::uint8_t tickStep = 1 << 3;  // a whole number of ticks (tenths of a millisecond)
constexpr std::uint8_t sameLeft = 1 << 4;
constexpr std::uint8_t sameRight = 1 << 5;

std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
double doubleOf(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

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

void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(char(std::uint8_t(v | 0x80)));
    v >>= 7;
  }
  out.push_back(char(std::uint8_t(v)));
}

// Reads past the end fail; nothing is read then.
bool getByte(std::string_view in, std::size_t& at, std::uint8_t& b) {
  if (at >= in.size()) return false;
  b = std::uint8_t(in[at++]);
  return true;
}
bool getVarint(std::string_view in, std::size_t& at, std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t b = 0;
    if (!getByte(in, at, b)) return false;
    v |= std::uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

FrameList::FrameList(std::initializer_list<Frame> frames) {
  for (const Frame& frame : frames) push_back(frame);
}

void FrameList::encodeOne(const Frame& f, State& state, std::string& out) {
  Frame& previous = state.previous;
  std::uint8_t tag = std::uint8_t(f.kind);
  bool exact = false;
  std::uint64_t count = ticks(f.seconds, exact);
  if (bitsOf(f.seconds) == bitsOf(previous.seconds)) {
    tag |= sameStep;
  } else if (exact) {
    tag |= tickStep;
  }
  const bool playing = f.kind == Frame::Kind::Playing;
  if (playing && f.leftX == previous.leftX && f.leftY == previous.leftY) tag |= sameLeft;
  if (playing && f.rightX == previous.rightX && f.rightY == previous.rightY) tag |= sameRight;
  out.push_back(char(tag));
  if (!(tag & sameStep)) {
    if (tag & tickStep) {
      putVarint(out, zigzag(std::int64_t(count) - state.previousTicks));
      state.previousTicks = std::int64_t(count);
    } else {
      std::uint64_t bits = bitsOf(f.seconds);
      for (int i = 0; i < 8; ++i) out.push_back(char(std::uint8_t(bits >> (8 * i))));
    }
  }
  if (playing && !(tag & sameLeft)) {
    out.push_back(char(std::uint8_t(f.leftX)));
    out.push_back(char(std::uint8_t(f.leftY)));
  }
  if (playing && !(tag & sameRight)) {
    out.push_back(char(std::uint8_t(f.rightX)));
    out.push_back(char(std::uint8_t(f.rightY)));
  }
  // Sticks carry over from the last frame that played; the step from the last frame of all.
  const double seconds = f.seconds;
  if (playing) previous = f;
  previous.seconds = seconds;
}

bool FrameList::decodeOne(std::string_view in, std::size_t& at, State& state, Frame& f) {
  Frame& previous = state.previous;
  std::uint8_t tag = 0;
  if (!getByte(in, at, tag) || (tag & 3) == 3 || (tag & 0xC0)) return false;
  f = previous;
  f.kind = Frame::Kind(tag & 3);
  if (!(tag & sameStep)) {
    if (tag & tickStep) {
      std::uint64_t raw = 0;
      if (!getVarint(in, at, raw)) return false;
      std::int64_t delta = unzigzag(raw);
      if (delta > largestTicks || delta < -largestTicks) return false;
      std::int64_t next = state.previousTicks + delta;
      if (next < 0 || next > largestTicks) return false;
      state.previousTicks = next;
      f.seconds = double(next) / ticksPerSecond;
    } else {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) {
        std::uint8_t b = 0;
        if (!getByte(in, at, b)) return false;
        bits |= std::uint64_t(b) << (8 * i);
      }
      f.seconds = doubleOf(bits);
    }
  }
  if (!(f.seconds >= 0) || f.seconds > largestStep) return false;
  // A step of -0 plays as 0 and is written as 0 again.
  if (f.seconds == 0) f.seconds = 0;
  const bool playing = f.kind == Frame::Kind::Playing;
  std::uint8_t x = 0, y = 0;
  if (playing && !(tag & sameLeft)) {
    if (!getByte(in, at, x) || !getByte(in, at, y)) return false;
    f.leftX = std::int8_t(x);
    f.leftY = std::int8_t(y);
  }
  if (playing && !(tag & sameRight)) {
    if (!getByte(in, at, x) || !getByte(in, at, y)) return false;
    f.rightX = std::int8_t(x);
    f.rightY = std::int8_t(y);
  }
  const double seconds = f.seconds;
  if (playing) {
    previous = f;
  } else {
    f.leftX = f.leftY = f.rightX = f.rightY = 0;
  }
  previous.seconds = seconds;
  return true;
}

void FrameList::push_back(const Frame& frame) {
  _reader.at.reset();
  if (_newest) encodeOne(*_newest, _packedState, _packed);
  _newest = frame;
  ++_count;
}

void FrameList::pop_back() {
  _reader.at.reset();
  if (_count == 0) return;
  _newest.reset();
  if (--_count > 0) unpackLast();
}

void FrameList::unpackLast() {
  // The frames before the last are read again to find where it starts and what it follows.
  State state;
  std::size_t at = 0;
  Frame frame;
  for (std::size_t i = 0; i + 1 < _count; ++i) decodeOne(_packed, at, state, frame);
  State before = state;
  std::size_t start = at;
  decodeOne(_packed, at, state, frame);
  _packed.resize(start);
  _packedState = before;
  _newest = frame;
}

void FrameList::clear() {
  _reader.at.reset();
  _packed.clear();
  _packedState = State{};
  _newest.reset();
  _count = 0;
}

void FrameList::assign(std::size_t count, const Frame& frame) {
  clear();
  for (std::size_t i = 0; i < count; ++i) push_back(frame);
}

Frame FrameList::operator[](std::size_t index) const {
  if (!_reader.at || _reader.at->_index > index) _reader.at = begin();
  while (_reader.at->_index < index) ++*_reader.at;
  return **_reader.at;
}

FrameList::const_iterator::const_iterator(const FrameList* list, std::size_t index)
    : _list(list), _index(index) {
  load();
}

FrameList::const_iterator& FrameList::const_iterator::operator++() {
  ++_index;
  load();
  return *this;
}

void FrameList::const_iterator::load() {
  if (!_list || _index >= _list->_count) return;
  if (_index + 1 == _list->_count) {
    _frame = *_list->_newest;
  } else {
    // The packed frames were checked when they were packed or read.
    decodeOne(_list->_packed, _at, _state, _frame);
  }
}

std::string FrameList::encoded() const {
  std::string out = _packed;
  State state = _packedState;
  if (_newest) encodeOne(*_newest, state, out);
  return out;
}

std::optional<FrameList> FrameList::decode(std::string_view bytes, std::uint64_t count,
                                           std::size_t& used, double& seconds, double mostSeconds) {
  seconds = 0;
  // Every frame takes a byte at least: a count beyond the bytes is refused before any is read.
  if (count > bytes.size()) return std::nullopt;
  FrameList list;
  State state;
  std::size_t at = 0;
  Frame frame;
  for (std::uint64_t i = 0; i < count; ++i) {
    State before = state;
    std::size_t start = at;
    if (!decodeOne(bytes, at, state, frame)) return std::nullopt;
    seconds += frame.seconds;
    if (seconds > mostSeconds) return std::nullopt;
    if (i + 1 == count) {
      list._packed.assign(bytes.substr(0, start));
      list._packedState = before;
      list._newest = frame;
    }
  }
  list._count = std::size_t(count);
  used = at;
  return list;
}

}  // namespace zandrel::ombrisk::replay
