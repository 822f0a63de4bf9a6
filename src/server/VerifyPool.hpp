#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "server/Verifier.hpp"

namespace server {

// A fixed number of workers and a bounded queue in front of them. A job that finds the queue
// full is refused at once, so that a burst of submissions is answered "busy" instead of piling
// up requests that would time out anyway.
class VerifyPool {
 public:
  using Job = std::function<Verdict()>;

  VerifyPool(int workers, int queueLength);
  ~VerifyPool();  // finishes the jobs already queued

  // The job's future, or nullopt when the queue is full.
  std::optional<std::future<Verdict>> submit(Job job);
  int workers() const { return int(_threads.size()); }
  // Jobs waiting or running just now.
  int load();

 private:
  void _work();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::packaged_task<Verdict()>> _queue;
  std::size_t _capacity;
  int _running = 0;
  bool _stopping = false;
  std::vector<std::thread> _threads;
};

}  // namespace server
