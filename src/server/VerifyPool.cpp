/*
 * Runs jobs on a fixed set of threads that share one queue, with the mutex guarding the queue, the
 * running count and the stop flag. submit wakes one worker per job and hands back a future for its
 * verdict.
 */
#include "server/VerifyPool.hpp"

namespace server {

VerifyPool::VerifyPool(int workers, int queueLength) : _capacity(std::size_t(queueLength)) {
  for (int i = 0; i < workers; ++i) _threads.emplace_back([this] { _work(); });
}

VerifyPool::~VerifyPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (auto& t : _threads) t.join();
}

std::optional<std::future<Verdict>> VerifyPool::submit(Job job) {
  std::packaged_task<Verdict()> task(std::move(job));
  auto future = task.get_future();
  {
    std::lock_guard lock(_mutex);
    // Running jobs do not count here: 2 workers and a queue of 4 hold up to 6.
    if (_stopping || _queue.size() >= _capacity) return std::nullopt;
    _queue.push_back(std::move(task));
  }
  _wake.notify_one();
  return future;
}

int VerifyPool::load() {
  std::lock_guard lock(_mutex);
  return int(_queue.size()) + _running;
}

void VerifyPool::_work() {
  for (;;) {
    std::packaged_task<Verdict()> task;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      // Tested after the wait, so a stopping worker leaves only once the queue is empty.
      if (_queue.empty()) return;
      task = std::move(_queue.front());
      _queue.pop_front();
      ++_running;
    }
    // Run without the lock; a job's exception lands in its future, so the worker survives and the
    // count is still lowered.
    task();
    std::lock_guard lock(_mutex);
    --_running;
  }
}

}  // namespace server
