/*
 * Keeps waiting timers in the order they were set, with absolute deadlines on a clock that moves
 * only when fireDue is called. Due timers leave the list before the first action runs, so an
 * action can set or cancel others without disturbing the loop.
 */
#include "platform/Timers.hpp"

#include <algorithm>

namespace platform {

Timers::Id Timers::setTimeout(double milliseconds, std::function<void()> action) {
  Id id = ++_nextId;
  // With the clock at 1000, a delay of 250 is due at 1250; a negative delay counts as 0.
  _timers.push_back({id, _now + std::max(0.0, milliseconds), std::move(action)});
  return id;
}

bool Timers::cancel(Id id) {
  auto it =
      std::find_if(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; });
  if (it == _timers.end()) return false;
  _timers.erase(it);
  return true;
}

bool Timers::pending(Id id) const {
  return std::any_of(_timers.begin(), _timers.end(), [id](const Timer& t) { return t.id == id; });
}

void Timers::fireDue(double nowMs) {
  _now = nowMs;
  std::vector<Timer> due;
  for (auto it = _timers.begin(); it != _timers.end();) {
    if (it->deadline <= nowMs) {
      due.push_back(std::move(*it));
      it = _timers.erase(it);
    } else {
      ++it;
    }
  }
  // Stable, so equal deadlines fire in the order they were set.
  std::stable_sort(due.begin(), due.end(),
                   [](const Timer& a, const Timer& b) { return a.deadline < b.deadline; });
  std::size_t next = 0;
  try {
    for (; next < due.size(); ++next) due[next].action();
  } catch (...) {
    // The timers after the one that threw are still due: they fire with the next call.
    for (std::size_t i = next + 1; i < due.size(); ++i) _timers.push_back(std::move(due[i]));
    throw;
  }
}

}  // namespace platform
