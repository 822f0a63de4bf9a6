// HttpClient on Android: the requests run on the Java side (org.zandrel.ombrisk.HttpWorker, on the
// platform's HttpURLConnection and certificate store); this side keeps the queue, the limits and
// the time-outs, and hands the ended requests to their completions from poll(), on the game's
// thread. Android build only.
#ifdef OMBRISK_ANDROID

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/AndroidJni.hpp"
#include "platform/HttpClient.hpp"
#include "platform/HttpRequests.hpp"
#include "platform/Log.hpp"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A request accepted by postForm() but not yet with the Java worker. It owns copies of the URL and
// the encoded body, since it may sit in the queue long after the caller's own strings are gone.
struct Waiting {
  long long id = 0;
  std::string url;
  std::string body;
  long timeoutMs = 0;
  HttpClient::Completion onDone;
};

// What this side keeps once the worker has the request. `deadline` means something only while
// `timed` is true.
struct Running {
  HttpClient::Completion onDone;
  bool timed = false;
  Clock::time_point deadline;
};

HttpClient::Response failure(std::string why) {
  HttpClient::Response response;
  response.error = std::move(why);
  return response;
}

}  // namespace

// begin(), collect() and expire() never call a completion themselves: they move it with its
// response into `ended`, and poll() calls it from there.
struct HttpClient::Impl {
  // Empty until connect() has succeeded in full, so a set worker also means that every method and
  // field ID below is valid.
  android::GlobalRef worker;
  jmethodID start = nullptr, next = nullptr, cancel = nullptr, shutdown = nullptr;
  jfieldID id = nullptr, status = nullptr, body = nullptr, error = nullptr;

  std::size_t maxAnswerBytes = 0;
  // Raised before each use, so the first request is 1 and no ID comes twice. A late result can
  // therefore never be taken for a newer request's.
  long long lastId = 0;
  HttpRequests<Waiting, std::map<long long, Running>> requests;
  std::vector<std::pair<Completion, Response>> ended;  // collected, then called back

  void connect(std::size_t threads);
  void begin(Waiting request);
  void collect();
  void expire();
};

// Every early return leaves `worker` empty; begin() then fails each request instead of calling
// into Java.
void HttpClient::Impl::connect(std::size_t threads) {
  JNIEnv* env = android::env();
  if (!env) return;
  jclass type = android::appClass(env, "org.zandrel.ombrisk.HttpWorker");
  jclass resultType = android::appClass(env, "org.zandrel.ombrisk.HttpWorker$Result");
  if (!type || !resultType) return;
  // A member that is missing leaves an exception pending, and no other JNI call may follow it
  // until it is cleared: each lookup is checked before the next.
  auto method = [env, type](const char* name, const char* signature) -> jmethodID {
    jmethodID found = env->GetMethodID(type, name, signature);
    return android::failed(env, std::string("HttpWorker.") + name) ? nullptr : found;
  };
  auto field = [env, resultType](const char* name, const char* signature) -> jfieldID {
    jfieldID found = env->GetFieldID(resultType, name, signature);
    return android::failed(env, std::string("HttpWorker.Result.") + name) ? nullptr : found;
  };
  // The chain stops at the first member not found. The signature of `start` fixes the argument
  // order used in begin(): ID, URL, body, time-out, answer limit.
  jmethodID make = method("<init>", "(I)V");
  if (!make || !(start = method("start", "(J[B[BII)V")) ||
      !(next = method("next", "()Lorg/zandrel/ombrisk/HttpWorker$Result;")) ||
      !(cancel = method("cancel", "(J)V")) || !(shutdown = method("shutdown", "()V")) ||
      !(id = field("id", "J")) || !(status = field("status", "I")) ||
      !(body = field("body", "[B")) || !(error = field("error", "[B")))
    return;
  android::LocalRef<jobject> made(env, env->NewObject(type, make, jint(threads)));
  if (android::failed(env, "new HttpWorker") || !made) return;
  worker = android::GlobalRef(env, made.get());
}

// Ends in one of two ways: the request is entered in `underWay`, or its completion goes to `ended`
// with a failure. It runs both from postForm() and from poll(), so calling back here would break
// the promise that completions come from poll() only.
void HttpClient::Impl::begin(Waiting request) {
  if (HttpClient::neverResolves(request.url)) {
    if (request.onDone)
      ended.emplace_back(std::move(request.onDone),
                         failure("the host is under .invalid, which never resolves"));
    return;
  }
  JNIEnv* env = android::env();
  if (!worker || !env) {
    if (request.onDone)
      ended.emplace_back(std::move(request.onDone), failure("cannot start the request"));
    return;
  }
  android::LocalRef<jbyteArray> url = android::toBytes(env, request.url);
  android::LocalRef<jbyteArray> body = android::toBytes(env, request.body);
  if (url && body) {
    // The worker's own time-outs are per connect and per read; the deadline here bounds the whole.
    const jint timeout = jint(std::clamp<long>(request.timeoutMs, 0, 0x7fffffff));
    // Both numbers are capped to what a Java int holds: a limit of 3,000,000,000 bytes is passed
    // as 2,147,483,647 rather than wrapping to a negative one.
    env->CallVoidMethod(worker.get(), start, jlong(request.id), url.get(), body.get(), timeout,
                        jint(std::min<std::size_t>(maxAnswerBytes, 0x7fffffff)));
  }
  if (!url || !body || android::failed(env, "HttpWorker.start")) {
    if (request.onDone)
      ended.emplace_back(std::move(request.onDone), failure("cannot start the request"));
    return;
  }
  Running running;
  running.onDone = std::move(request.onDone);
  // The time-out counts from this hand-over, not from postForm(): with 5000 ms, a request that
  // queued for 3 s first may end 8 s after it was posted.
  running.timed = request.timeoutMs > 0;
  if (running.timed) running.deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
  // Entering it after the start call loses no result, because results are fetched only by
  // collect(), on this same thread.
  requests.underWay.emplace(request.id, std::move(running));
}

// Takes results one by one until the worker has none left, so several requests that ended since
// the last frame are all delivered in one poll().
void HttpClient::Impl::collect() {
  JNIEnv* env = android::env();
  if (!worker || !env) return;
  for (;;) {
    android::LocalRef<jobject> result(env, env->CallObjectMethod(worker.get(), next));
    if (android::failed(env, "HttpWorker.next") || !result) return;
    const long long which = env->GetLongField(result.get(), id);
    auto it = requests.underWay.find(which);
    if (it == requests.underWay.end()) continue;  // given up already
    Response response;
    response.status = env->GetIntField(result.get(), status);
    android::LocalRef<jbyteArray> answer(
        env, static_cast<jbyteArray>(env->GetObjectField(result.get(), body)));
    android::LocalRef<jbyteArray> why(
        env, static_cast<jbyteArray>(env->GetObjectField(result.get(), error)));
    response.body = android::fromBytes(env, answer.get());
    response.error = android::fromBytes(env, why.get());
    if (response.status < 0) response.status = 0;
    // Success rests on the error text alone; the status is passed on but not consulted here.
    response.ok = response.error.empty();
    // Moved out before the erase, which destroys the entry holding it.
    Completion onDone = std::move(it->second.onDone);
    requests.underWay.erase(it);
    if (onDone) ended.emplace_back(std::move(onDone), std::move(response));
  }
}

// Runs after collect() in poll(), so an answer already there when the deadline passes still wins
// over the time-out.
void HttpClient::Impl::expire() {
  JNIEnv* env = android::env();
  const auto now = Clock::now();
  auto& active = requests.underWay;
  for (auto it = active.begin(); it != active.end();) {
    if (!it->second.timed || now < it->second.deadline) {
      ++it;
      continue;
    }
    // The entry goes whether or not the cancel succeeds; should a result still come, collect()
    // finds no entry for it and skips it.
    if (worker && env) {
      env->CallVoidMethod(worker.get(), cancel, jlong(it->first));
      android::failed(env, "HttpWorker.cancel");
    }
    if (it->second.onDone)
      ended.emplace_back(std::move(it->second.onDone), failure("the request timed out"));
    it = active.erase(it);
  }
}

HttpClient::HttpClient(Limits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {
  // With zero slots no request would ever start: each would be queued and stay there.
  if (_limits.maxActive == 0) _limits.maxActive = 1;
  _impl->maxAnswerBytes = _limits.maxAnswerBytes;
  _impl->connect(_limits.maxActive);
  if (!_impl->worker) log("HTTP: the Java side is missing; every request will fail");
}

HttpClient::~HttpClient() {
  JNIEnv* env = android::env();
  if (_impl->worker && env) {
    env->CallVoidMethod(_impl->worker.get(), _impl->shutdown);
    android::failed(env, "HttpWorker.shutdown");
  }
}

const HttpLine& HttpClient::line() const {
  return _impl->requests;
}

bool HttpClient::postForm(const std::string& url, const Fields& fields, long timeoutMs,
                          Completion onDone) {
  if (!line().admits(_limits, url)) return false;
  Waiting request{++_impl->lastId, url, encodeForm(fields), timeoutMs, std::move(onDone)};
  // A request that fails at once inside begin() still returns true here; its completion reports
  // the failure from the next poll().
  if (_impl->requests.active() < _limits.maxActive) {
    _impl->begin(std::move(request));
  } else {
    _impl->requests.wait(std::move(request));
  }
  return true;
}

bool HttpClient::send(const Request& request, Completion) {
  // The phone's boards are its game services': it posts forms only.
  log("HTTP: the phone sends forms only, not the request to " + request.url);
  return false;
}

// The order matters: collect() and expire() free slots first, so waiting requests can take them in
// the same frame, and those that fail on starting are called back in this very call.
void HttpClient::poll() {
  _impl->collect();
  _impl->expire();
  _impl->requests.startWaiting(_limits.maxActive,
                               [&](Waiting request) { _impl->begin(std::move(request)); });
  // Called back last: a completion may post a new request.
  std::vector<std::pair<Completion, Response>> due;
  // Swapped out because a completion that posts a request may append to `ended`, which would
  // invalidate a loop running over it.
  due.swap(_impl->ended);
  for (auto& [onDone, response] : due) onDone(response);
}

bool HttpClient::finish(long maxWaitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
  for (;;) {
    poll();
    // `ended` is checked too: a completion may just have posted a request that failed at once,
    // which leaves nothing under way but a callback still due.
    if (_impl->requests.idle() && _impl->ended.empty()) return true;
    // Tested after poll(), so even a wait of 0 ms polls once. With 25 ms it polls at about 0, 10,
    // 20 and 30 ms, then gives up.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace platform

#endif  // OMBRISK_ANDROID
