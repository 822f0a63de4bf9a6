// Form POST requests in a browser, on Emscripten's fetch: the browser runs the transfers between
// frames and its callbacks only record how they ended; poll() hands the completions over, so
// they still arrive from the frame and never inside postForm(). Only built for the web.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/HttpClient.hpp"
#include "platform/HttpRequests.hpp"
#include "platform/Log.hpp"

namespace platform {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Stops a transfer for good. Closing a fetch alone leaves the browser's request running and
// writing into freed memory, so the request itself is aborted first; an aborted request calls
// nothing back.
void abortFetch(emscripten_fetch_t* fetch) {
  // clang-format off
  EM_ASM({
    var xhr = Fetch.xhrs[$0 - 1];
    if (xhr) xhr.abort();
  }, fetch->id);
  // clang-format on
  fetch->__attributes.onerror = nullptr;
  emscripten_fetch_close(fetch);
}

// The browser follows redirects by itself; an answer that came from elsewhere is refused.
bool wasRedirected(const emscripten_fetch_t* fetch, const std::string& url) {
  // clang-format off
  return EM_ASM_INT({
    var xhr = Fetch.xhrs[$0 - 1];
    if (!xhr || !xhr.responseURL) return 0;
    try { return new URL(xhr.responseURL).href !== new URL(UTF8ToString($1)).href ? 1 : 0; }
    catch (e) { return 1; }
  }, fetch->id, url.c_str()) != 0;
  // clang-format on
}

}  // namespace

struct HttpClient::Impl {
  struct Request {
    Impl* owner = nullptr;
    std::string method = "POST";
    std::string url;
    std::string body;
    std::string contentType = "application/x-www-form-urlencoded";
    const char* headers[3] = {nullptr, nullptr, nullptr};
    long timeoutMs = 0;
    std::size_t maxReceived = 0;
    Completion onDone;
    emscripten_fetch_t* fetch = nullptr;
  };

  HttpRequests<std::unique_ptr<Request>, std::vector<std::unique_ptr<Request>>> requests;
  std::vector<std::pair<Completion, Response>> ended;  // delivered by the next poll()

  void start(std::unique_ptr<Request> request);
  void end(Request* request, Response response, bool abort);
  static void onSuccess(emscripten_fetch_t* fetch);
  static void onError(emscripten_fetch_t* fetch);
  static void onProgress(emscripten_fetch_t* fetch);
};

void HttpClient::Impl::start(std::unique_ptr<Request> request) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, request->method == "GET" ? "GET" : "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  if (request->method != "GET") {
    request->headers[0] = "Content-Type";
    request->headers[1] = request->contentType.c_str();
    attr.requestHeaders = request->headers;
    attr.requestData = request->body.data();
    attr.requestDataSize = request->body.size();
  }
  attr.timeoutMSecs = request->timeoutMs > 0 ? static_cast<unsigned long>(request->timeoutMs) : 0;
  attr.onsuccess = &Impl::onSuccess;
  attr.onerror = &Impl::onError;
  attr.onprogress = &Impl::onProgress;
  attr.userData = request.get();
  request->owner = this;
  Request* raw = request.get();
  const std::string url = raw->url;
  auto& active = requests.underWay;
  active.push_back(std::move(request));
  // The browser may end a request inside this call already (a malformed address): the request
  // is then gone, and the fetch was handed to its callback.
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (std::none_of(active.begin(), active.end(), [&](const auto& r) { return r.get() == raw; }))
    return;
  raw->fetch = fetch;
  if (!fetch) {
    Response response;
    response.error = "cannot start the request to " + url;
    end(raw, std::move(response), false);
  }
}

void HttpClient::Impl::end(Request* request, Response response, bool abort) {
  if (request->fetch) {
    if (abort) {
      abortFetch(request->fetch);
    } else {
      emscripten_fetch_close(request->fetch);
    }
    request->fetch = nullptr;
  }
  response.ok = response.error.empty();
  if (request->onDone) ended.emplace_back(std::move(request->onDone), std::move(response));
  std::erase_if(requests.underWay, [&](const auto& r) { return r.get() == request; });
}

void HttpClient::Impl::onSuccess(emscripten_fetch_t* fetch) {
  auto* request = static_cast<Request*>(fetch->userData);
  request->fetch = fetch;
  Response response;
  response.status = fetch->status;
  if (fetch->numBytes > request->maxReceived) {
    response.error = "the answer is longer than " + std::to_string(request->maxReceived) + " bytes";
  } else if (wasRedirected(fetch, request->url)) {
    response.status = 0;
    response.error = "the server redirected the request, which is not followed";
  } else {
    response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (response.status >= 400) response.error = "HTTP status " + std::to_string(response.status);
  }
  request->owner->end(request, std::move(response), false);
}

void HttpClient::Impl::onError(emscripten_fetch_t* fetch) {
  auto* request = static_cast<Request*>(fetch->userData);
  request->fetch = fetch;
  Response response;
  // Status 0: no answer at all (refused, timed out, blocked by the browser).
  response.status = fetch->status == 0xFFFF ? 0 : fetch->status;
  if (response.status > 0 && wasRedirected(fetch, request->url)) {
    response.status = 0;
    response.error = "the server redirected the request, which is not followed";
  } else if (response.status > 0) {
    if (fetch->numBytes <= request->maxReceived)
      response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    response.error = "HTTP status " + std::to_string(response.status);
  } else {
    // The browser tells nothing more (refused, unknown host, timed out, blocked): its status text
    // then is only a guess of Emscripten's.
    response.error = "no answer from " + request->url;
  }
  request->owner->end(request, std::move(response), false);
}

void HttpClient::Impl::onProgress(emscripten_fetch_t* fetch) {
  auto* request = static_cast<Request*>(fetch->userData);
  request->fetch = fetch;
  if (fetch->dataOffset + fetch->numBytes <= request->maxReceived) return;
  Response response;
  response.status = fetch->status;
  response.error = "the answer is longer than " + std::to_string(request->maxReceived) + " bytes";
  request->owner->end(request, std::move(response), true);
}

HttpClient::HttpClient(Limits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {
  if (_limits.maxActive == 0) _limits.maxActive = 1;
}

HttpClient::~HttpClient() {
  for (auto& request : _impl->requests.underWay) {
    if (request->fetch) abortFetch(request->fetch);
    request->fetch = nullptr;
  }
}

const HttpLine& HttpClient::line() const {
  return _impl->requests;
}

bool HttpClient::postForm(const std::string& url, const Fields& fields, long timeoutMs,
                          Completion onDone) {
  Request form;
  form.method = "POST";
  form.url = url;
  form.body = encodeForm(fields);
  form.timeoutMs = timeoutMs;
  return send(form, std::move(onDone));
}

bool HttpClient::send(const Request& sent, Completion onDone) {
  const std::string& url = sent.url;
  if (!line().admits(_limits, url)) return false;
  auto request = std::make_unique<Impl::Request>();
  request->method = sent.method == "GET" ? "GET" : "POST";
  request->url = url;
  request->body = sent.body;
  if (!sent.contentType.empty()) request->contentType = sent.contentType;
  request->timeoutMs = sent.timeoutMs;
  request->maxReceived = sent.maxAnswerBytes ? sent.maxAnswerBytes : _limits.maxAnswerBytes;
  request->onDone = std::move(onDone);
  const bool web = startsWith(url, "http://") || startsWith(url, "https://");
  if (!web || neverResolves(url)) {
    // Accepted, and it fails from the next poll as an unsupported address does elsewhere.
    Response response;
    response.error = !web ? "only http and https addresses are requested: " + url
                          : std::string("the host is under .invalid, which never resolves");
    if (request->onDone) _impl->ended.emplace_back(std::move(request->onDone), std::move(response));
    return true;
  }
  // The browser may call back at once (a refused address): queue first, start from poll().
  _impl->requests.wait(std::move(request));
  return true;
}

void HttpClient::poll() {
  _impl->requests.startWaiting(_limits.maxActive, [&](std::unique_ptr<Impl::Request> request) {
    _impl->start(std::move(request));
  });
  // Hand over first and call back afterwards: a completion may post a new request.
  auto ended = std::move(_impl->ended);
  _impl->ended.clear();
  for (auto& [onDone, response] : ended) onDone(response);
}

bool HttpClient::finish(long /*maxWaitMs*/) {
  // The browser moves requests on only between frames: nothing can be waited for here.
  poll();
  return _impl->requests.idle() && _impl->ended.empty();
}

}  // namespace platform

#endif  // __EMSCRIPTEN__
