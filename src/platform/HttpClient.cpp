#include "platform/HttpClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/HttpRequests.hpp"
#include "platform/HttpTestAuthority.hpp"
#include "platform/Log.hpp"

// libcurl runs on a worker thread of the client's own: reading the certificate store, the
// handshakes and the transfers take tens of milliseconds per connection, which no frame may wait
// for. The frames only hand requests over and collect outcomes, both under a lock that the worker
// never holds across a curl call. Completions stay on the main thread: the worker never sees them.

namespace platform {

namespace {

std::mutex authorityMutex;
std::string& testAuthority() {
  static std::string file;
  return file;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// What the frames hand to the worker: everything a transfer needs, nothing of the caller's.
struct Job {
  std::uint64_t id = 0;
  std::string method = "POST";
  std::string url;
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
  long timeoutMs = 0;
  std::size_t maxReceived = 0;
  std::string authority;  // a test's certificate file, or empty
};

struct Outcome {
  std::uint64_t id = 0;
  HttpClient::Response response;
};

// One transfer on the worker.
struct Transfer {
  std::uint64_t id = 0;
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr,
                                                                      &curl_slist_free_all};
  std::string received;
  std::size_t maxReceived = 0;
  bool tooLong = false;
  char error[CURL_ERROR_SIZE] = {};

  // Keeps the answer's bytes; past the bound it keeps nothing more and stops the transfer.
  static std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const std::size_t bytes = size * count;
    if (bytes > transfer->maxReceived - transfer->received.size()) {
      transfer->tooLong = true;
      return CURL_WRITEFUNC_ERROR;
    }
    transfer->received.append(data, bytes);
    return bytes;
  }
};

// Shared by the client and its worker; whichever lets go last frees it, so a worker that outlives
// its client (see ~HttpClient) still has everything it touches.
struct Shared {
  Shared() : multi(curl_multi_init()) {}
  ~Shared() {
    if (multi) curl_multi_cleanup(multi);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  CURLM* const multi;
  std::mutex mutex;
  std::condition_variable changed;  // outcomes arrived, or the worker ended
  std::vector<Job> toStart;
  std::vector<Outcome> done;
  bool stopping = false;
  bool workerEnded = false;

  void wake() { curl_multi_wakeup(multi); }
};

std::unique_ptr<Transfer> makeTransfer(Job& job) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = job.id;
  transfer->maxReceived = job.maxReceived;
  transfer->easy.reset(curl_easy_init());
  CURL* easy = transfer->easy.get();
  if (!easy) return transfer;
  curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!job.authority.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, job.authority.c_str());
  if (job.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, job.body.data());
    // Without "Expect:" curl would hold a larger body back waiting for a "100 Continue".
    transfer->headers.reset(curl_slist_append(
        curl_slist_append(nullptr, ("Content-Type: " + job.contentType).c_str()), "Expect:"));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers.get());
  }
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.timeoutMs > 0 ? job.timeoutMs : 0L);
  // No signals for time-outs of the name lookup: they would hit whatever the game is doing.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A name lookup still running when a request ends is left behind instead of waited for.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  return transfer;
}

HttpClient::Response outcomeOf(Transfer& transfer, CURLcode result) {
  HttpClient::Response response;
  curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.received);
  if (transfer.tooLong) {
    response.error = "the answer is longer than " + std::to_string(transfer.maxReceived) + " bytes";
  } else if (result != CURLE_OK) {
    response.error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
  } else if (response.status >= 400) {
    response.error = "HTTP status " + std::to_string(response.status);
  }
  response.ok = response.error.empty();
  return response;
}

constexpr const char* neverResolvesText = "the host is under .invalid, which never resolves";

HttpClient::Response failure(const char* why) {
  HttpClient::Response response;
  response.error = why;
  return response;
}

// The worker's loop: starts what it is handed, moves every transfer on, hands back what ended,
// and sleeps on the sockets in between (a hand-over or the end wakes it at once).
void work(std::shared_ptr<Shared> shared) {
  CURLM* multi = shared->multi;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::vector<Job> fresh;
  std::vector<Outcome> ended;
  for (;;) {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->stopping) break;
      fresh.swap(shared->toStart);
    }
    for (Job& job : fresh) {
      if (HttpClient::neverResolves(job.url)) {
        ended.push_back({job.id, failure(neverResolvesText)});
        continue;
      }
      std::unique_ptr<Transfer> transfer = makeTransfer(job);
      CURL* easy = transfer->easy.get();
      if (!easy) {
        ended.push_back({job.id, failure("cannot set up the request")});
      } else if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        ended.push_back({job.id, failure("cannot start the request")});
      } else {
        active.emplace(easy, std::move(transfer));
      }
    }
    fresh.clear();

    int running = 0;
    if (!active.empty()) curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it = active.find(message->easy_handle);
      if (it == active.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(it->second);
      active.erase(it);
      curl_multi_remove_handle(multi, transfer->easy.get());
      ended.push_back({transfer->id, outcomeOf(*transfer, message->data.result)});
    }
    if (!ended.empty()) {
      std::lock_guard lock(shared->mutex);
      for (Outcome& outcome : ended) shared->done.push_back(std::move(outcome));
      shared->changed.notify_all();
    }
    ended.clear();
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Abandoned: no outcome is handed back for what was under way.
  for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
  active.clear();
  std::lock_guard lock(shared->mutex);
  shared->workerEnded = true;
  shared->changed.notify_all();
}

// How long the destructor waits for the worker to let go before leaving it to end on its own.
constexpr auto longestWaitForTheWorker = std::chrono::milliseconds(250);

}  // namespace

void setTestCertificateAuthority(std::string pemFile) {
  std::lock_guard lock(authorityMutex);
  testAuthority() = std::move(pemFile);
}

// Everything here but `shared` belongs to the main thread.
struct HttpClient::Impl {
  std::shared_ptr<Shared> shared;
  std::thread worker;
  // Under way: handed to the worker, the outcome not delivered by poll() yet, by id; the
  // completion (possibly empty) never leaves this thread.
  HttpRequests<std::pair<Job, Completion>, std::unordered_map<std::uint64_t, Completion>> requests;
  std::uint64_t nextId = 0;

  void handOver(Job job, Completion onDone);
};

HttpClient::HttpClient(Limits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {
  if (_limits.maxActive == 0) _limits.maxActive = 1;
  initCurlOnce();
  _impl->shared = std::make_shared<Shared>();
  if (!_impl->shared->multi) return;
  try {
    _impl->worker = std::thread(work, _impl->shared);
  } catch (const std::system_error& error) {
    log(std::string("HTTP: cannot start the worker: ") + error.what());
  }
}

HttpClient::~HttpClient() {
  std::shared_ptr<Shared>& shared = _impl->shared;
  if (!_impl->worker.joinable()) return;
  std::unique_lock lock(shared->mutex);
  shared->stopping = true;
  shared->wake();
  // The worker ends as soon as it is back from curl, which is at most one connection's set-up
  // away; should that take longer, it ends alone, holding what it still uses.
  if (shared->changed.wait_for(lock, longestWaitForTheWorker,
                               [&] { return shared->workerEnded; })) {
    lock.unlock();
    _impl->worker.join();
  } else {
    lock.unlock();
    _impl->worker.detach();
  }
}

const HttpLine& HttpClient::line() const {
  return _impl->requests;
}

bool HttpClient::postForm(const std::string& url, const Fields& fields, long timeoutMs,
                          Completion onDone) {
  Request request;
  request.method = "POST";
  request.url = url;
  request.body = encodeForm(fields);
  request.contentType = "application/x-www-form-urlencoded";
  request.timeoutMs = timeoutMs;
  return send(request, std::move(onDone));
}

bool HttpClient::send(const Request& request, Completion onDone) {
  const std::string& url = request.url;
  if (!_impl->worker.joinable()) {
    log("HTTP: no worker, cannot send a request to " + url);
    return false;
  }
  if (!line().admits(_limits, url)) return false;
  Job job;
  job.id = ++_impl->nextId;
  job.method = request.method == "GET" ? "GET" : "POST";
  job.url = url;
  job.body = request.body;
  if (!request.contentType.empty()) job.contentType = request.contentType;
  job.timeoutMs = request.timeoutMs;
  job.maxReceived = request.maxAnswerBytes ? request.maxAnswerBytes : _limits.maxAnswerBytes;
  {
    std::lock_guard lock(authorityMutex);
    job.authority = testAuthority();
  }
  if (_impl->requests.active() < _limits.maxActive) {
    _impl->handOver(std::move(job), std::move(onDone));
  } else {
    _impl->requests.wait({std::move(job), std::move(onDone)});
  }
  return true;
}

void HttpClient::Impl::handOver(Job job, Completion onDone) {
  requests.underWay.emplace(job.id, std::move(onDone));
  {
    std::lock_guard lock(shared->mutex);
    shared->toStart.push_back(std::move(job));
  }
  shared->wake();
}

void HttpClient::poll() {
  if (_impl->requests.underWay.empty()) return;
  std::vector<Outcome> outcomes;
  {
    std::lock_guard lock(_impl->shared->mutex);
    outcomes.swap(_impl->shared->done);
  }
  // Collect first and call back afterwards: a completion may post a new request.
  std::vector<std::pair<Completion, Response>> finished;
  for (Outcome& outcome : outcomes) {
    auto& underWay = _impl->requests.underWay;
    auto it = underWay.find(outcome.id);
    if (it == underWay.end()) continue;
    Completion onDone = std::move(it->second);
    underWay.erase(it);
    if (onDone) finished.emplace_back(std::move(onDone), std::move(outcome.response));
  }
  _impl->requests.startWaiting(_limits.maxActive, [&](std::pair<Job, Completion> waiting) {
    _impl->handOver(std::move(waiting.first), std::move(waiting.second));
  });
  for (auto& [onDone, response] : finished) onDone(response);
}

bool HttpClient::finish(long maxWaitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    poll();
    if (_impl->requests.idle()) return true;
    if (Clock::now() >= deadline) return false;
    std::unique_lock lock(_impl->shared->mutex);
    _impl->shared->changed.wait_until(
        lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(50)),
        [&] { return !_impl->shared->done.empty() || _impl->shared->workerEnded; });
  }
}

}  // namespace platform
