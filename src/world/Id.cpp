/*
 * Gives pool entries reusable slots: a release moves the slot's generation on, so ids given
 * earlier stop matching once take hands the slot out again.
 */
#include "world/Id.hpp"

namespace world {

Id Slots::take(std::uint32_t place) {
  std::uint32_t slot;
  if (_free.empty()) {
    slot = std::uint32_t(_entries.size());
    _entries.emplace_back();
  } else {
    slot = _free.back();
    _free.pop_back();
  }
  Entry& e = _entries[slot];
  e.place = place;
  return {slot, e.generation};
}

void Slots::release(std::uint32_t slot) {
  Entry& e = _entries[slot];
  // Generation 0 is the null id's: skipped when the count wraps.
  e.generation = e.generation == std::uint32_t(-1) ? 1 : e.generation + 1;
  e.place = none;
  _free.push_back(slot);
}

void Slots::clear() {
  for (std::uint32_t slot = 0; slot < _entries.size(); ++slot) {
    // Releasing a free slot again would list it twice, and two things would then share it.
    if (_entries[slot].place != none) release(slot);
  }
}

}  // namespace world
