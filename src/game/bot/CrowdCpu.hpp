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
class CrowdCpu {
 public:
  void note(std::size_t enemies) {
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
  double _last = -1;
  double _lastDriver = 0;
};

}  // namespace zandrel::ombrisk::bot
