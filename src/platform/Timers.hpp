#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// One-shot timers in milliseconds of the app's clock. Due timers fire between frames, oldest
// deadline first; a timer can be cancelled until it fires.
class Timers {
 public:
  using Id = std::uint64_t;

  Timers() = default;
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  Id setTimeout(double milliseconds, std::function<void()> action);
  // Returns whether a waiting timer was cancelled.
  bool cancel(Id id);
  bool pending(Id id) const;
  // Fires every timer whose deadline is at or before `nowMs`; timers set while firing wait for
  // the next call. An error thrown by a timer leaves this call; the due timers after it stay due.
  void fireDue(double nowMs);
  double now() const { return _now; }
  std::size_t size() const { return _timers.size(); }

 private:
  struct Timer {
    Id id;
    double deadline;
    std::function<void()> action;
  };
  std::vector<Timer> _timers;
  double _now = 0;
  Id _nextId = 0;
};

}  // namespace platform
