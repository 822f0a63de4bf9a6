#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Process.hpp"

namespace zandrel::ombrisk::bot {

// The main thread's CPU time per frame, by the size of the crowd in thousands of enemies: what
// a phone's one busy core would have to do at each stage of a game. note() is called once a
// frame, on the main thread, with the enemies in the world.
//
// Reading the thread's clock costs a call into the system, which is much of a headless frame;
// such runs measure one frame in `every` (a uniform sample, which keeps the means).
class CrowdCpu {
 public:
  explicit CrowdCpu(int every = 1) : _every(std::max(every, 1)) {}

  void note(std::size_t enemies) {
    if (_every > 1) {
      // The clock is read at the ends of the frames that close a round of `every`: the next
      // note measures that one frame.
      const long long phase = _notes++ % _every;
      if (phase != _every - 1 && phase != 0) return;
      if (phase == _every - 1) {
        _last = -1;
        const double now = platform::Process::threadMilliseconds();
        if (now < 0) return;
        _last = now;
        _lastDriver = platform::Process::driverMilliseconds();
        return;
      }
    }
    const double now = platform::Process::threadMilliseconds();
    const double driver = platform::Process::driverMilliseconds();
    if (now < 0) return;
    if (_last >= 0) {
      const double spent = now - _last;
      const double own = spent - (driver - _lastDriver);
      const std::size_t crowd = enemies / 1000;
      if (_figures.size() <= crowd) _figures.resize(crowd + 1);
      Figures& f = _figures[crowd];
      ++f.frames;
      f.totalMs += spent;
      f.ownMs += own;
      f.maxMs = std::max(f.maxMs, spent);
    }
    _last = now;
    _lastDriver = driver;
  }

  nlohmann::json report() const {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t crowd = 0; crowd < _figures.size(); ++crowd) {
      const Figures& f = _figures[crowd];
      if (f.frames == 0) continue;
      out.push_back({{"enemiesFrom", crowd * 1000},
                     {"frames", f.frames},
                     {"meanMs", f.totalMs / double(f.frames)},
                     // Outside the driver's drawing and presenting calls.
                     {"meanOwnMs", f.ownMs / double(f.frames)},
                     {"maxMs", f.maxMs}});
    }
    return out;
  }

 private:
  struct Figures {
    long long frames = 0;
    double totalMs = 0;
    double ownMs = 0;
    double maxMs = 0;
  };
  std::vector<Figures> _figures;
  long long _every = 1, _notes = 0;
  double _last = -1;
  double _lastDriver = 0;
};

}  // namespace zandrel::ombrisk::bot
