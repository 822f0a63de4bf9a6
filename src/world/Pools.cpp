/*
 * Keeps the world's enemies, shots, bombs, pickups and traps in parallel columns, where one index,
 * the place, picks out a thing's fields. Adding pushes onto the end of each column and takes a
 * slot, whose number is stored beside the thing, so that an id still finds it through Slots after
 * it has moved. Code that shifts entries must therefore tell Slots as well, and a new field must
 * join each of its pool's column lists here, or the columns fall out of step.
 */
#include "world/Pools.hpp"

#include <cstring>
#include <limits>

#include "world/Math.hpp"

namespace world {

namespace {

template <class... Columns>
void moveAll(std::size_t from, std::size_t to, Columns&... columns) {
  ((columns[to] = columns[from]), ...);
}
template <class... Columns>
void resizeAll(std::size_t n, Columns&... columns) {
  (columns.resize(n), ...);
}
// Closes `column` up over the entries at `places` (ascending), keeping the others in order.
template <class T>
void removeFrom(std::vector<T>& column, const std::vector<std::uint32_t>& places) {
  // Each run of kept entries between two removed places slides down to `to`. With six entries and
  // places {1, 3}, entry 2 goes to 1, entries 4 and 5 go to 2 and 3, and the size becomes 4. The
  // list must not be empty, and T must be trivially copyable, as the bytes are moved raw; source
  // and target may overlap, hence memmove.
  std::size_t to = places[0];
  for (std::size_t g = 0; g < places.size(); ++g) {
    const std::size_t from = places[g] + 1;
    const std::size_t end = g + 1 < places.size() ? places[g + 1] : column.size();
    if (end <= from) continue;
    std::memmove(column.data() + to, column.data() + from, (end - from) * sizeof(T));
    to += end - from;
  }
  column.resize(to);
}
template <class... Columns>
void removeAll(const std::vector<std::uint32_t>& places, Columns&... columns) {
  (removeFrom(columns, places), ...);
}
template <class... Columns>
std::size_t bytesOf(const Columns&... columns) {
  // Counts reserved capacity, not entries in use. sizeof does not evaluate columns[0], so an empty
  // column is fine.
  return (std::size_t(0) + ... + (columns.capacity() * sizeof(columns[0])));
}

}  // namespace

std::uint32_t EnemyPool::add(Kind k, float px, float py, float heading) {
  const auto place = std::uint32_t(size());
  x.push_back(px);
  y.push_back(py);
  rotation.push_back(heading);
  kind.push_back(k);
  flags.push_back(CanBeKilled | FadingIn);
  alpha.push_back(0);
  imageAlpha.push_back(1);
  fadeFrom.push_back(1);
  fadeInElapsed.push_back(0);
  fadeElapsed.push_back(0);
  speed.push_back(150);
  phaseTime.push_back(0);
  // NaN compares unequal to every number, so no equality test can match a new enemy's moveHeading
  // to a real heading.
  moveHeading.push_back(std::numeric_limits<double>::quiet_NaN());
  moveCos.push_back(1);
  moveSin.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void EnemyPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed,
          fadeElapsed, speed, phaseTime, moveHeading, moveCos, moveSin, slot);
  // The slot column has been copied by now, so slot[to] is the moved thing's own slot. The slot of
  // whatever stood at `to` is overwritten and has to be released beforehand.
  slots.move(slot[to], std::uint32_t(to));
}

void EnemyPool::remove(const std::vector<std::uint32_t>& places) {
  if (places.empty()) return;
  // Slots are released while `places` still point at the leaving enemies; once the columns close
  // up, other enemies stand there. A place listed twice would free its slot twice.
  for (std::uint32_t place : places) slots.release(slot[place]);
  removeAll(places, x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed,
            fadeElapsed, speed, phaseTime, moveHeading, moveCos, moveSin, slot);
  // Entries before the first removed place have not moved, so their slots are still right.
  for (std::size_t i = places[0]; i < slot.size(); ++i) slots.move(slot[i], std::uint32_t(i));
}

void EnemyPool::resize(std::size_t n) {
  // Only the columns change: shrinking releases no slots.
  resizeAll(n, x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed, fadeElapsed,
            speed, phaseTime, moveHeading, moveCos, moveSin, slot);
}

void EnemyPool::clear() {
  resize(0);
  // Releases the slots still taken, so ids from before the clear find nothing, while the columns
  // keep their memory for reuse.
  slots.clear();
}

std::size_t EnemyPool::bytes() const {
  return bytesOf(x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed,
                 fadeElapsed, speed, phaseTime, moveHeading, moveCos, moveSin, slot) +
         slots.bytes();
}

std::uint32_t ShotPool::add(float px, float py, float heading) {
  const auto place = std::uint32_t(size());
  x.push_back(px);
  y.push_back(py);
  rotation.push_back(heading);
  double s, c;
  // Worked out once per shot with the world's own function, for the same bits on every platform; a
  // later change of rotation alone would leave both stale.
  world::sincos(heading, s, c);
  cosine.push_back(c);
  sine.push_back(s);
  lifetime.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void ShotPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, rotation, cosine, sine, lifetime, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void ShotPool::resize(std::size_t n) {
  resizeAll(n, x, y, rotation, cosine, sine, lifetime, slot);
}

void ShotPool::clear() {
  resize(0);
  slots.clear();
}

std::size_t ShotPool::bytes() const {
  return bytesOf(x, y, rotation, cosine, sine, lifetime, slot) + slots.bytes();
}

std::uint32_t BombPool::add(float px, float py) {
  const auto place = std::uint32_t(size());
  x.push_back(px);
  y.push_back(py);
  phase.push_back(Armed);
  elapsed.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void BombPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, phase, elapsed, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void BombPool::resize(std::size_t n) {
  resizeAll(n, x, y, phase, elapsed, slot);
}

void BombPool::clear() {
  resize(0);
  slots.clear();
}

std::size_t BombPool::bytes() const {
  return bytesOf(x, y, phase, elapsed, slot) + slots.bytes();
}

std::uint32_t PickupPool::add(PickupKind k, float px, float py) {
  const auto place = std::uint32_t(size());
  x.push_back(px);
  y.push_back(py);
  kind.push_back(k);
  used.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void PickupPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, kind, used, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void PickupPool::resize(std::size_t n) {
  resizeAll(n, x, y, kind, used, slot);
}

void PickupPool::clear() {
  resize(0);
  slots.clear();
}

std::size_t PickupPool::bytes() const {
  return bytesOf(x, y, kind, used, slot) + slots.bytes();
}

std::uint32_t TrapPool::add(const Trap& trap) {
  const auto place = std::uint32_t(size());
  traps.push_back(trap);
  slot.push_back(slots.take(place).slot);
  return place;
}

void TrapPool::moveTo(std::size_t from, std::size_t to) {
  // A trap is one whole struct in a single column, so a new field of Trap needs no change to these
  // lists.
  moveAll(from, to, traps, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void TrapPool::resize(std::size_t n) {
  resizeAll(n, traps, slot);
}

void TrapPool::clear() {
  resize(0);
  slots.clear();
}

}  // namespace world
