#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/Options.hpp"

namespace server {

// Token buckets, one per key (a client address, a player id), safe to share between threads.
// Buckets that have filled up again are forgotten, so the table stays as small as the set of
// keys seen in the last burst time.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RateLimiter(Rate rate);

  // Takes a token for `key`; when there is none, returns false and sets `retryAfter` to the
  // whole seconds until one is back.
  bool take(const std::string& key, int& retryAfter, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  void _prune(Clock::time_point now);

  Rate _rate;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
  Clock::time_point _pruned{};
};

}  // namespace server
