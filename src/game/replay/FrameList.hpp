#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace zandrel::ombrisk::replay {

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

  bool operator==(const Frame&) const = default;
};

// The frames of one game, held as a recording file stores them: a frame that repeats the one
// before takes one byte, so a game's frames take about the room they take on disk (before the
// file's compression), whatever the file claims. The newest frame is held as it is, so that the
// recorder can still change it until the next one comes.
//
// Reading by index is quick in order (each read goes on from the last one); reading backwards
// starts again from the first frame. Reads keep their place in the list itself, so a list is not
// to be read from two threads at once.
class FrameList {
 public:
  FrameList() = default;
  FrameList(std::initializer_list<Frame> frames);

  std::size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  void push_back(const Frame& frame);
  // The newest frame, which may be changed until the next push_back. Not on an empty list.
  Frame& back() { return *_newest; }
  const Frame& back() const { return *_newest; }
  // Drops the newest frame (the one before it is read back: a walk over the list).
  void pop_back();
  void clear();
  void assign(std::size_t count, const Frame& frame);
  // Room for about `frames` frames of steady play, so that a game does not grow its buffer often.
  void reserve(std::size_t frames) { _packed.reserve(frames); }

  // The frame at `index` < size(), as a copy.
  Frame operator[](std::size_t index) const;
  // The bytes held for the frames but the newest.
  std::size_t heldBytes() const { return _packed.capacity(); }

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Frame;
    using difference_type = std::ptrdiff_t;
    using pointer = const Frame*;
    using reference = const Frame&;

    const_iterator() = default;
    reference operator*() const { return _frame; }
    pointer operator->() const { return &_frame; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return _index == other._index; }

   private:
    friend class FrameList;
    struct State {
      Frame previous{-1};
      std::int64_t previousTicks = 0;
    };
    const_iterator(const FrameList* list, std::size_t index);
    void load();

    const FrameList* _list = nullptr;
    std::size_t _index = 0;
    std::size_t _at = 0;  // where the frame after this one starts in the packed bytes
    State _state;
    Frame _frame;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, _count); }

  // The frames as a recording file stores them, after their count.
  std::string encoded() const;
  // Reads `count` frames from the start of `bytes` (the part of a recording file after the
  // count), checking each; `used` is set to the bytes they took and `seconds` to the sum of their
  // steps. Returns nullopt when a frame is damaged, the bytes end first, or the steps add up to
  // more than `mostSeconds` (`seconds` then says so, and the rest is not read). Nothing is set
  // aside for a count that the bytes cannot hold.
  static std::optional<FrameList> decode(std::string_view bytes, std::uint64_t count,
                                         std::size_t& used, double& seconds, double mostSeconds);

 private:
  using State = const_iterator::State;
  // Appends one frame to `out` after the frames `state` stands after, and moves `state` on.
  static void encodeOne(const Frame& frame, State& state, std::string& out);
  // Reads the frame at `at` after the frames `state` stands after; false when it is damaged.
  static bool decodeOne(std::string_view in, std::size_t& at, State& state, Frame& frame);
  // Moves the last packed frame back out into `_newest`.
  void unpackLast();

  // Where the last read by index stopped; a copy of the list starts reading afresh.
  struct Reader {
    std::optional<const_iterator> at;
    Reader() = default;
    Reader(const Reader&) {}
    Reader& operator=(const Reader&) {
      at.reset();
      return *this;
    }
  };

  std::string _packed;  // every frame but the newest
  State _packedState;   // after the packed frames
  std::optional<Frame> _newest;
  std::size_t _count = 0;
  mutable Reader _reader;
};

}  // namespace zandrel::ombrisk::replay
