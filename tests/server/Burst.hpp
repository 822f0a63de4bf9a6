#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/Recordings.hpp"

// Clients that submit fresh recordings to one service as fast as it answers, each on its own
// connection, until stopped or until the service is gone. Every id answered with 200 is kept:
// those are the entries the service has promised to keep.
class Burst {
 public:
  Burst(int port, int clients, std::uint64_t firstSeed) {
    for (int i = 0; i < clients; ++i)
      _threads.emplace_back(
          [this, port, i, firstSeed] { run(port, firstSeed + std::uint64_t(i) * 1'000'000); });
  }
  ~Burst() { stop(); }
  void stop() {
    _stopping = true;
    for (auto& t : _threads)
      if (t.joinable()) t.join();
  }
  std::set<std::string> acknowledged() {
    std::lock_guard lock(_mutex);
    return _acked;
  }
  std::map<int, int> statuses() {
    std::lock_guard lock(_mutex);
    return _statuses;
  }

 private:
  void run(int port, std::uint64_t seed) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(2);
    c.set_read_timeout(30);
    while (!_stopping) {
      std::string body = recordings::made(seed, int(seed % 100000));
      auto r = c.Post(("/api/scores?player=" + std::to_string(seed % 50) + "&name=burst").c_str(),
                      body, "application/octet-stream");
      std::lock_guard lock(_mutex);
      if (!r) {
        // The service is gone (killed) or restarting.
        ++_statuses[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      ++_statuses[r->status];
      if (r->status == 200) {
        _acked.insert(nlohmann::json::parse(r->body)["id"].get<std::string>());
        ++seed;
      }
    }
  }

  std::vector<std::thread> _threads;
  std::atomic<bool> _stopping{false};
  std::mutex _mutex;
  std::set<std::string> _acked;
  std::map<int, int> _statuses;
};
