/*
 * Keeps one token bucket per key and refills it from the elapsed time when the key is next used,
 * with no timer; take() holds the lock for the whole step, including its call to _prune().
 */
#include "server/RateLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(Rate rate) : _rate(rate) {}

bool RateLimiter::take(const std::string& key, int& retryAfter, Clock::time_point now) {
  if (_rate.perSecond <= 0) return true;
  std::lock_guard lock(_mutex);
  if (now - _pruned > std::chrono::seconds(10)) _prune(now);
  auto [it, fresh] = _buckets.try_emplace(key, Bucket{_rate.burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    double elapsed = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(_rate.burst, b.tokens + std::max(0.0, elapsed) * _rate.perSecond);
    b.at = now;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  // Rounded up, so a retry isn't early: 0.25 tokens at 0.5 per second wait 1.5, reported as 2.
  retryAfter = std::max(1, int(std::ceil((1 - b.tokens) / _rate.perSecond)));
  return false;
}

void RateLimiter::_prune(Clock::time_point now) {
  _pruned = now;
  for (auto it = _buckets.begin(); it != _buckets.end();) {
    double elapsed = std::chrono::duration<double>(now - it->second.at).count();
    if (it->second.tokens + elapsed * _rate.perSecond >= _rate.burst) {
      it = _buckets.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace server
