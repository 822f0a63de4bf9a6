#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <nlohmann/json.hpp>
#include <vector>

namespace zandrel::ombrisk::bot {

// The main thread's CPU time per frame, by the size of the crowd in thousands of enemies: what
// a phone's one busy core would have to do at each stage of a game. note() is called once a
// frame, on the main thread, with the enemies in the world.
class CrowdCpu {
 public:
  void note(std::size_t enemies) {
    const double now = threadMilliseconds();
    if (now < 0) return;
    if (_last >= 0) {
      const double spent = now - _last;
      const std::size_t crowd = enemies / 1000;
      if (_figures.size() <= crowd) _figures.resize(crowd + 1);
      Figures& f = _figures[crowd];
      ++f.frames;
      f.totalMs += spent;
      f.maxMs = std::max(f.maxMs, spent);
    }
    _last = now;
  }

  nlohmann::json report() const {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t crowd = 0; crowd < _figures.size(); ++crowd) {
      const Figures& f = _figures[crowd];
      if (f.frames == 0) continue;
      out.push_back({{"enemiesFrom", crowd * 1000},
                     {"frames", f.frames},
                     {"meanMs", f.totalMs / double(f.frames)},
                     {"maxMs", f.maxMs}});
    }
    return out;
  }

 private:
  struct Figures {
    long long frames = 0;
    double totalMs = 0;
    double maxMs = 0;
  };
  // The CPU time this thread has used, in milliseconds; negative where the system cannot tell.
  static double threadMilliseconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
      return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#endif
    return -1;
  }

  std::vector<Figures> _figures;
  double _last = -1;
};

}  // namespace zandrel::ombrisk::bot
