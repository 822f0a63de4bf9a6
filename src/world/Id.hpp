#pragma once

#include <cstdint>
#include <vector>

namespace world {

// Names one thing in a pool for as long as it lives: the slot it was given and that slot's
// generation when it was given. A slot's generation moves on when its thing leaves, so an id
// kept past its thing's life finds nothing. The zero id is null.
struct Id {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  bool operator==(const Id&) const = default;
};

// The slots of one pool: which place of the pool's dense arrays each live id stands at.
class Slots {
 public:
  static constexpr std::uint32_t none = std::uint32_t(-1);

  // A new id for the thing now at `place`.
  Id take(std::uint32_t place);
  // The thing of slot `slot` moved to `place`.
  void move(std::uint32_t slot, std::uint32_t place) { _entries[slot].place = place; }
  // The thing of `slot` left its pool.
  void release(std::uint32_t slot);
  // Where the thing named by `id` stands, or `none` when it has left.
  std::uint32_t find(Id id) const {
    if (!id || id.slot >= _entries.size()) return none;
    const Entry& e = _entries[id.slot];
    return e.generation == id.generation ? e.place : none;  // a free slot's place is none
  }
  // The live id of a taken slot.
  Id idOf(std::uint32_t slot) const { return {slot, _entries[slot].generation}; }
  void clear();
  std::size_t bytes() const {
    return _entries.capacity() * sizeof(Entry) + _free.capacity() * sizeof(std::uint32_t);
  }

 private:
  struct Entry {
    std::uint32_t generation = 1;  // of the slot's current or next thing; never 0
    std::uint32_t place = none;    // none while free
  };
  std::vector<Entry> _entries;
  std::vector<std::uint32_t> _free;
};

}  // namespace world
