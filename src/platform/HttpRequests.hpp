#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "platform/HttpClient.hpp"
#include "platform/Log.hpp"

namespace platform {

// How many requests an HttpClient has under way and waiting, whatever runs their transfers.
class HttpLine {
 public:
  virtual std::size_t active() const = 0;
  virtual std::size_t queued() const = 0;
  bool idle() const { return active() == 0 && queued() == 0; }

  // Whether a request to `url` finds a place: at most `maxActive` are under way and `maxQueued`
  // wait. The one dropped is logged.
  bool admits(const HttpClient::Limits& limits, const std::string& url) const {
    if (active() + queued() < limits.maxActive + limits.maxQueued) return true;
    log("HTTP: too many requests waiting, dropped the one to " + url);
    return false;
  }

 protected:
  ~HttpLine() = default;
};

// The requests under way (`UnderWay`, a container keyed as the platform needs) and those waiting
// for a free place, oldest first.
template <class Waiting, class UnderWay>
class HttpRequests final : public HttpLine {
 public:
  UnderWay underWay;

  std::size_t active() const override { return underWay.size(); }
  std::size_t queued() const override { return _waiting.size(); }

  void wait(Waiting request) { _waiting.push_back(std::move(request)); }
  // Starts the oldest waiting requests while fewer than `maxActive` are under way. A start may
  // end its request at once (or fail to begin it), so the count is taken again after each.
  template <class Start>
  void startWaiting(std::size_t maxActive, Start start) {
    while (!_waiting.empty() && active() < maxActive) {
      Waiting next = std::move(_waiting.front());
      _waiting.pop_front();
      start(std::move(next));
    }
  }

 private:
  std::deque<Waiting> _waiting;
};

}  // namespace platform
