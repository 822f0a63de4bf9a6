#include "world/Pools.hpp"

#include <limits>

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
template <class... Columns>
std::size_t bytesOf(const Columns&... columns) {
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
  moveHeading.push_back(std::numeric_limits<double>::quiet_NaN());
  moveCos.push_back(1);
  moveSin.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void EnemyPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed,
          fadeElapsed, speed, phaseTime, moveHeading, moveCos, moveSin, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void EnemyPool::resize(std::size_t n) {
  resizeAll(n, x, y, rotation, kind, flags, alpha, imageAlpha, fadeFrom, fadeInElapsed, fadeElapsed,
            speed, phaseTime, moveHeading, moveCos, moveSin, slot);
}

void EnemyPool::clear() {
  resize(0);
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
  lifetime.push_back(0);
  slot.push_back(slots.take(place).slot);
  return place;
}

void ShotPool::moveTo(std::size_t from, std::size_t to) {
  moveAll(from, to, x, y, rotation, lifetime, slot);
  slots.move(slot[to], std::uint32_t(to));
}

void ShotPool::resize(std::size_t n) {
  resizeAll(n, x, y, rotation, lifetime, slot);
}

void ShotPool::clear() {
  resize(0);
  slots.clear();
}

std::size_t ShotPool::bytes() const {
  return bytesOf(x, y, rotation, lifetime, slot) + slots.bytes();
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
