#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpLine;

// Form POST requests in the background. The transfers run away from the frames (on the desktop,
// libcurl on a worker thread of the client's own); poll(), called once per frame, collects the
// requests that ended without waiting and calls their completions, so completions arrive on the
// main thread, between frames, and never inside postForm().
//
// HTTPS requests check the server's certificate and name; only http and https URLs are
// accepted, and redirects are not followed. At most `maxActive` requests are under way at once;
// the rest wait in a queue of at most `maxQueued`, and a request beyond that is dropped (and
// logged). No request is retried. An answer longer than `maxAnswerBytes` ends its request with a
// failure, so that a server pouring out bytes cannot fill the memory.
class HttpClient {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  struct Response {
    bool ok = false;    // the server answered with a status below 400
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string body;   // what the server sent, even with an error status
    std::string error;  // why the request failed ("" when ok)
  };
  using Completion = std::function<void(const Response&)>;

  struct Limits {
    std::size_t maxActive = 4;
    std::size_t maxQueued = 16;
    std::size_t maxAnswerBytes = 64 * 1024;
  };

  // A request of any kind: a GET (no body), or a POST of `body` as `contentType`. Its answer may
  // be up to `maxAnswerBytes` long (0: the client's own limit).
  struct Request {
    std::string method = "GET";
    std::string url;
    std::string body;
    std::string contentType;
    long timeoutMs = 0;
    std::size_t maxAnswerBytes = 0;
  };

  explicit HttpClient(Limits limits);
  HttpClient() : HttpClient(Limits{}) {}
  // Abandons whatever is under way or queued, without calling its completions and without
  // waiting for it.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Posts the fields as application/x-www-form-urlencoded, names and values percent-encoded, in
  // the given order. The request gives up after `timeoutMs` (0: never). `onDone`, if any, is
  // called from a later poll() with the outcome. Returns false when the request was dropped
  // because the queue is full; its completion is then never called.
  bool postForm(const std::string& url, const Fields& fields, long timeoutMs,
                Completion onDone = {});

  // Sends `request` as postForm() does its form, under the same limits and with the same rules
  // for completions. The phone's client sends forms only: there it returns false.
  bool send(const Request& request, Completion onDone = {});

  // Moves the transfers on and delivers the completions of those that ended. Never blocks.
  void poll();
  // For the end of the program only: polls until every request has ended or `maxWaitMs` has
  // passed, waiting on the sockets in between. Returns whether all of them ended.
  bool finish(long maxWaitMs);

  // Requests under way, and requests waiting for a free slot.
  std::size_t active() const;
  std::size_t queued() const;
  const Limits& limits() const { return _limits; }

  // The form body of `fields`: name=value pairs joined by "&", each part percent-encoded (every
  // byte but letters, digits and "-._~" as %XX; a space becomes %20, which form parsers read
  // back as a space). The same on every platform.
  static std::string encodeForm(const Fields& fields);
  // Whether the URL's host is "invalid" or a name under it, which by reservation never resolves
  // (RFC 6761): such a request fails from a later poll() without a name lookup.
  static bool neverResolves(std::string_view url);

 private:
  // One per platform, each in a source file of its own: libcurl on the desktop.
  struct Impl;
  // The count of its requests, kept alike on every platform (HttpRequests.hpp).
  const HttpLine& line() const;

  Limits _limits;
  std::unique_ptr<Impl> _impl;
};

}  // namespace platform
