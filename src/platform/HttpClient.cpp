#include "platform/HttpClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/Log.hpp"

namespace platform {

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct Request {
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr,
                                                                       &curl_slist_free_all};
  std::string received;
  std::size_t maxReceived = 0;
  bool tooLong = false;
  char error[CURL_ERROR_SIZE] = {};
  HttpClient::Completion onDone;

  // Keeps the answer's bytes; past the bound it keeps nothing more and stops the transfer.
  static std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
    auto* request = static_cast<Request*>(target);
    const std::size_t bytes = size * count;
    if (bytes > request->maxReceived - request->received.size()) {
      request->tooLong = true;
      return CURL_WRITEFUNC_ERROR;
    }
    request->received.append(data, bytes);
    return bytes;
  }
};

}  // namespace

struct HttpClient::Impl {
  std::unique_ptr<CURLM, MultiDeleter> multi;
  std::map<CURL*, std::unique_ptr<Request>> active;  // by easy handle
  std::deque<std::unique_ptr<Request>> queue;
  std::vector<std::unique_ptr<Request>> unstarted;  // failed to start; reported by poll()

  void start(std::unique_ptr<Request> request);
  void startQueued(std::size_t maxActive);
};

HttpClient::HttpClient(Limits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {
  if (_limits.maxActive == 0) _limits.maxActive = 1;
  initCurlOnce();
  _impl->multi.reset(curl_multi_init());
}

HttpClient::~HttpClient() {
  for (auto& [easy, request] : _impl->active) curl_multi_remove_handle(_impl->multi.get(), easy);
  _impl->active.clear();
  _impl->queue.clear();
  _impl->unstarted.clear();
}

std::size_t HttpClient::active() const { return _impl->active.size(); }
std::size_t HttpClient::queued() const { return _impl->queue.size(); }

bool HttpClient::postForm(const std::string& url, const Fields& fields, long timeoutMs,
                          Completion onDone) {
  if (_impl->active.size() >= _limits.maxActive && _impl->queue.size() >= _limits.maxQueued) {
    log("HTTP: too many requests waiting, dropped the one to " + url);
    return false;
  }
  auto request = std::make_unique<Request>();
  request->onDone = std::move(onDone);
  request->maxReceived = _limits.maxAnswerBytes;
  request->easy.reset(curl_easy_init());
  CURL* easy = request->easy.get();
  if (!easy || !_impl->multi) {
    log("HTTP: cannot set up a request to " + url);
    return false;
  }
  const std::string body = encodeForm(fields);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // The body is copied: the caller's text may be gone long before the transfer starts.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  // Without "Expect:" curl would hold a larger body back waiting for a "100 Continue".
  request->headers.reset(curl_slist_append(
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"), "Expect:"));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers.get());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? timeoutMs : 0L);
  // No signals for time-outs of the name lookup: they would hit whatever the game is doing.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A name lookup still running when a request ends is left behind instead of waited for.
  curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error);

  if (_impl->active.size() < _limits.maxActive) {
    _impl->start(std::move(request));
  } else {
    _impl->queue.push_back(std::move(request));
  }
  return true;
}

void HttpClient::Impl::start(std::unique_ptr<Request> request) {
  CURL* easy = request->easy.get();
  if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
    // Accepted by postForm already, so it still ends with a failure, from the next poll.
    std::snprintf(request->error, sizeof request->error, "cannot start the request");
    unstarted.push_back(std::move(request));
    return;
  }
  active.emplace(easy, std::move(request));
}

void HttpClient::Impl::startQueued(std::size_t maxActive) {
  while (!queue.empty() && active.size() < maxActive) {
    auto request = std::move(queue.front());
    queue.pop_front();
    start(std::move(request));
  }
}

void HttpClient::poll() {
  if (!_impl->multi) return;
  _impl->startQueued(_limits.maxActive);
  // Collect first and call back afterwards: a completion may post a new request.
  std::vector<std::pair<Completion, Response>> finished;
  for (auto& request : _impl->unstarted) {
    Response response;
    response.error = request->error;
    if (request->onDone) finished.emplace_back(std::move(request->onDone), std::move(response));
  }
  _impl->unstarted.clear();
  if (_impl->active.empty()) {
    for (auto& [onDone, response] : finished) onDone(response);
    return;
  }
  int running = 0;
  curl_multi_perform(_impl->multi.get(), &running);

  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(_impl->multi.get(), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    auto it = _impl->active.find(easy);
    if (it == _impl->active.end()) continue;
    std::unique_ptr<Request> request = std::move(it->second);
    _impl->active.erase(it);
    curl_multi_remove_handle(_impl->multi.get(), easy);

    Response response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(request->received);
    if (request->tooLong) {
      response.error = "the answer is longer than " + std::to_string(request->maxReceived) + " bytes";
    } else if (result != CURLE_OK) {
      response.error = request->error[0] ? request->error : curl_easy_strerror(result);
    } else if (response.status >= 400) {
      response.error = "HTTP status " + std::to_string(response.status);
    }
    response.ok = response.error.empty();
    if (request->onDone) finished.emplace_back(std::move(request->onDone), std::move(response));
  }
  _impl->startQueued(_limits.maxActive);
  for (auto& [onDone, response] : finished) onDone(response);
}

bool HttpClient::finish(long maxWaitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    poll();
    if (_impl->active.empty() && _impl->queue.empty() && _impl->unstarted.empty()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !_impl->multi) return false;
    curl_multi_poll(_impl->multi.get(), nullptr, 0, int(std::min<long long>(left, 50)), nullptr);
  }
}

}  // namespace platform
