/*
 * Serves HTTP, plain or over TLS, by putting its own stream under httplib's request handling.
 * process_and_close_socket() takes over an accepted socket, does the TLS handshake if a context is
 * set, and runs process_request() for one request after another on a Connection, which enforces
 * the deadlines and the byte budget. The handlers set up in the constructor turn httplib's request
 * into a Request, hand it to the Service and copy the Reply back. useTls() has to come before
 * serving starts, because connections read the context without a lock.
 */
#include "server/HttpFront.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "server/Forwarded.hpp"
#include "server/Service.hpp"

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// Headers and the request line of one request, beside its body.
constexpr std::size_t headerBudget = 64u << 10;

// On failure, or for another address family, `ip` is left empty and `port` is -1.
void address(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t size = sizeof addr;
  int rc = peer ? getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &size)
                : getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size);
  ip.clear();
  port = -1;
  if (rc != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
    port = ntohs(a->sin6_port);
  }
  ip = text;
}

// Waits for the socket to become readable (or writable) for at most `ms`.
bool ready(socket_t sock, short events, long long ms) {
  // A deadline already past arrives here as zero or less; a negative time-out would make poll wait
  // for ever.
  if (ms <= 0) return false;
  pollfd p{sock, events, 0};
  for (;;) {
    int rc = ::poll(&p, 1, int(std::min<long long>(ms, 1 << 30)));
    if (rc < 0 && errno == EINTR) continue;
    // A hang-up or socket error also counts as ready: the read or write that follows then reports
    // it.
    return rc > 0;
  }
}

long long msUntil(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
}

// One client connection, plain or TLS, as httplib's stream. Reads are buffered; a request's
// reads stop at its deadline or when its byte budget is spent.
class Connection : public httplib::Stream {
 public:
  // Owns neither the socket nor the SSL object, and keeps only a reference to the limits, so all
  // of them must outlive it.
  Connection(socket_t sock, SSL* ssl, const Limits& limits)
      : _sock(sock), _ssl(ssl), _limits(limits) {}

  // Renews the deadline and the budget but leaves the buffer alone: it may already hold the start
  // of the next request, read together with the end of the last.
  void startRequest(std::size_t budget) {
    _deadline = Clock::now() + std::chrono::seconds(_limits.requestSeconds);
    _budget = budget;
  }
  // OpenSSL may hold decrypted bytes that poll cannot see, so they have to be asked for
  // separately.
  bool buffered() const { return _at < _end || (_ssl && SSL_pending(_ssl) > 0); }
  // The handshake has a deadline of its own, of the same length as a request's. SSL_accept is
  // called again after each wait until it succeeds, fails or runs out of time.
  bool handshake() {
    _deadline = Clock::now() + std::chrono::seconds(_limits.requestSeconds);
    for (;;) {
      int rc = SSL_accept(_ssl);
      if (rc == 1) return true;
      if (!waitFor(SSL_get_error(_ssl, rc))) return false;
    }
  }

  bool is_readable() const override {
    return buffered() ||
           ready(_sock, POLLIN,
                 std::min<long long>(msUntil(_deadline), _limits.readSeconds * 1000LL));
  }
  bool is_writable() const override { return ready(_sock, POLLOUT, _limits.writeSeconds * 1000LL); }

  // Returns 0 only when the other side closed in an orderly way; a time-out, a spent budget or an
  // error gives -1. It may return less than asked: with 40 bytes left in the buffer, a read of 100
  // gives 40, and the caller comes back for the rest.
  ssize_t read(char* ptr, size_t size) override {
    if (_at == _end && !fill()) return _closed ? 0 : -1;
    std::size_t n = std::min(size, _end - _at);
    std::memcpy(ptr, _buffer + _at, n);
    _at += n;
    return ssize_t(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    std::size_t done = 0;
    // One deadline covers the whole write, so a client taking a few bytes at a time cannot extend
    // it.
    auto deadline = Clock::now() + std::chrono::seconds(_limits.writeSeconds);
    while (done < size) {
      if (!_ssl) {
        if (!ready(_sock, POLLOUT, msUntil(deadline))) return -1;
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // by default end the process.
        ssize_t n = ::send(_sock, ptr + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return -1;
        done += std::size_t(n);
      } else {
        // The length is an int, hence the cap of 1 MiB a call. After a wait `done` is unchanged,
        // so the call is repeated with the same pointer and length, as OpenSSL requires.
        int n = SSL_write(_ssl, ptr + done, int(std::min<std::size_t>(size - done, 1 << 20)));
        if (n > 0) {
          done += std::size_t(n);
        } else if (!waitFor(SSL_get_error(_ssl, n), deadline)) {
          return -1;
        }
      }
    }
    return ssize_t(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address(_sock, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address(_sock, false, ip, port);
  }
  socket_t socket() const override { return _sock; }

 private:
  // Reads what has come, waiting within the request's deadline and the silence time-out.
  bool fill() {
    if (_budget == 0) return false;
    auto silence = Clock::now() + std::chrono::seconds(_limits.readSeconds);
    // Never asks for more than the budget, so that the subtraction below cannot wrap round.
    std::size_t most = std::min(sizeof _buffer, _budget);
    for (;;) {
      auto until = std::min(_deadline, silence);
      // With bytes pending inside OpenSSL the socket itself may stay quiet, and waiting on it
      // could time out although data is there.
      if (!_ssl || SSL_pending(_ssl) == 0) {
        if (!ready(_sock, POLLIN, msUntil(until))) return false;
      }
      ssize_t n;
      if (_ssl) {
        int got = SSL_read(_ssl, _buffer, int(most));
        if (got <= 0) {
          int error = SSL_get_error(_ssl, got);
          if (error == SSL_ERROR_ZERO_RETURN) _closed = true;
          // Part of a TLS record has come but no data yet: go round again, with `silence` still
          // counted from the start of this call.
          if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) continue;
          return false;
        }
        n = got;
      } else {
        n = ::recv(_sock, _buffer, most, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n == 0) _closed = true;
        if (n <= 0) return false;
      }
      // Overwriting the buffer loses nothing, since read() calls this only when it is used up.
      _at = 0;
      _end = std::size_t(n);
      _budget -= _end;
      return true;
    }
  }
  // After an SSL call that wants to read or write: waits for the socket, within the deadline.
  bool waitFor(int error, Clock::time_point deadline = {}) {
    // The default time point stands for "the request's own deadline"; write() passes its own
    // instead.
    if (deadline == Clock::time_point{}) deadline = _deadline;
    if (error == SSL_ERROR_WANT_READ) return ready(_sock, POLLIN, msUntil(deadline));
    if (error == SSL_ERROR_WANT_WRITE) return ready(_sock, POLLOUT, msUntil(deadline));
    return false;
  }

  socket_t _sock;
  SSL* _ssl;
  const Limits& _limits;
  Clock::time_point _deadline;
  std::size_t _budget = 0;
  char _buffer[16384];
  // The unread bytes are those from `_at` up to `_end`; the buffer is empty when the two are
  // equal.
  std::size_t _at = 0, _end = 0;
  bool _closed = false;
};

Request toRequest(const httplib::Request& in, const server::Options& options) {
  Request r;
  r.method = in.method;
  r.path = in.path;
  for (const auto& [k, v] : in.params) r.query.emplace(k, v);
  r.origin = in.get_header_value("Origin");
  std::vector<std::string> forwarded;
  // The header may occur several times; each value is passed on separately and in order, since
  // clientAddress() walks them from the last. With no proxies configured it is not read at all.
  if (!options.trustedProxies.empty()) {
    for (std::size_t i = 0, n = in.get_header_value_count("X-Forwarded-For"); i < n; ++i)
      forwarded.push_back(in.get_header_value("X-Forwarded-For", i));
  }
  r.address = clientAddress(in.remote_addr, forwarded, options.trustedProxies);
  r.body = in.body;
  return r;
}

}  // namespace

HttpFront::HttpFront(Service& service, const server::Options& options)
    : _service(service), _options(options) {
  const Limits& limits = options.limits;
  int threads = options.httpThreads;
  // `threads` is captured by value because the pool is made later, when the server starts
  // listening; httplib then owns it.
  new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
  // Twice the larger limit, to match the POST handler below: httplib must let an oversized body
  // through for the handler to drain it and answer itself.
  set_payload_max_length(2 * std::max(limits.bodyBytes, limits.formBytes));
  set_keep_alive_max_count(100);
  set_keep_alive_timeout(limits.keepAliveSeconds);
  set_read_timeout(limits.readSeconds);
  set_write_timeout(limits.writeSeconds);
  auto handler = [this](const httplib::Request& in, httplib::Response& out) {
    Reply reply = _service.handle(toRequest(in, _options));
    out.status = reply.status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    // The body is moved out, so `reply` must not be used for it afterwards.
    if (!reply.contentType.empty()) out.set_content(std::move(reply.body), reply.contentType);
  };
  Get(".*", handler);
  Options(".*", handler);
  // Bodies are read here, not by httplib, which would parse a form body itself and refuse one
  // over 8 KiB (a record upload can be larger).
  std::size_t largest = std::max(limits.bodyBytes, limits.formBytes);
  Post(".*", [this, largest](const httplib::Request& in, httplib::Response& out,
                             const httplib::ContentReader& content) {
    Request request = toRequest(in, _options);
    // A body over the limit is read and dropped, up to twice the limit, so that the client
    // (still sending) gets to read the 413; past that the connection is simply closed.
    bool tooLarge = in.get_header_value<std::uint64_t>("Content-Length") > largest;
    std::size_t seen = 0;
    bool whole = content([&](const char* data, std::size_t size) {
      seen += size;
      if (seen > 2 * largest) return false;
      // Catches a body that declared no length or too small a one. With a limit of 1000 and 900
      // bytes held, a piece of 200 would make 1100, so what was collected is dropped and the rest
      // only counted.
      if (!tooLarge && request.body.size() + size > largest) {
        tooLarge = true;
        request.body.clear();
      }
      if (!tooLarge) request.body.append(data, size);
      return true;
    });
    Reply reply;
    // Tested before `whole`, because an oversized body may also have been cut short and 413 is the
    // more useful answer.
    if (tooLarge) {
      reply = {413, "application/json", "{\"error\":\"request too large\"}", {}};
    } else if (!whole) {
      reply = {400, "application/json", "{\"error\":\"the body did not arrive whole\"}", {}};
    } else {
      reply = _service.handle(request);
    }
    out.status = reply.status;
    for (const auto& [k, v] : reply.headers) out.set_header(k, v);
    if (!reply.contentType.empty()) out.set_content(std::move(reply.body), reply.contentType);
  });
  // The exception's text stays out of the reply; the client learns only that something failed.
  set_exception_handler([](const httplib::Request&, httplib::Response& out, std::exception_ptr) {
    out.status = 500;
    out.set_content("{\"error\":\"internal error\"}", "application/json");
  });
  // httplib's own answers (413, 400 for a broken request) carry a JSON body too.
  set_error_handler([](const httplib::Request&, httplib::Response& out) {
    // An answer that already has a body, such as an error from the Service, is kept as it is.
    if (!out.body.empty()) return;
    const char* what = out.status == 413   ? "request too large"
                       : out.status == 414 ? "address too long"
                       : out.status == 404 ? "no such endpoint"
                                           : "bad request";
    out.set_content(std::string("{\"error\":\"") + what + "\"}", "application/json");
  });
}

HttpFront::~HttpFront() {
  if (_tls) SSL_CTX_free(_tls);
}

bool HttpFront::useTls(const std::string& certFile, const std::string& keyFile,
                       std::string& error) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) {
    error = "no TLS context";
    return false;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
  // The last check makes sure that the key belongs to the certificate, so a mismatched pair fails
  // here and not at the first handshake.
  if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(ctx) != 1) {
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    error = std::string("cannot use the certificate and key: ") + text;
    SSL_CTX_free(ctx);
    return false;
  }
  // The old context goes only once the new one is complete, so a failed call leaves the earlier
  // one in use.
  if (_tls) SSL_CTX_free(_tls);
  _tls = ctx;
  return true;
}

int HttpFront::bindTo(const std::string& host, int port) {
  // Port 0 lets the system choose; the result is the port really bound, or -1 on failure.
  int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // A burst of clients connecting at once waits in the kernel's queue instead of being refused.
  if (bound > 0) ::listen(svr_sock_, 1024);
  return bound;
}

// Owns `sock` from here on: whichever way the loop ends, control reaches the shutdown and close at
// the bottom.
bool HttpFront::process_and_close_socket(socket_t sock) {
  const Limits& limits = _options.limits;
  int on = 1;
  // Small replies go out at once instead of waiting to be joined with later data.
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A blocking call inside OpenSSL comes back every second, so the deadlines are checked.
  timeval second{1, 0};
  setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
  setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &second, sizeof second);
  SSL* ssl = nullptr;
  if (_tls) {
    ssl = SSL_new(_tls);
    SSL_set_fd(ssl, sock);
  }
  {
    Connection connection(sock, ssl, limits);
    bool open = !ssl || connection.handshake();
    // The body's share matches the point where the POST handler gives up, with the headers'
    // allowance on top: a largest limit of 1 MiB gives 2 MiB + 64 KiB.
    std::size_t budget = headerBudget + 2 * std::max(limits.bodyBytes, limits.formBytes);
    for (std::size_t served = 0;
         open && svr_sock_ != INVALID_SOCKET && served < keep_alive_max_count_; ++served) {
      // A kept connection waits for its next request at most the keep-alive time.
      if (served > 0 && !connection.buffered() &&
          !ready(sock, POLLIN, limits.keepAliveSeconds * 1000LL))
        break;
      // Started after the wait, so the idle time between requests does not count against the next
      // one's deadline.
      connection.startRequest(budget);
      bool closed = false;
      // Tells httplib that no further request will be served: with a maximum of 100 this is the
      // one where `served` is 99.
      bool last = served + 1 == keep_alive_max_count_;
      if (!process_request(connection, last, closed, nullptr) || closed) break;
    }
  }
  if (ssl) {
    // Called once, so it sends the closing alert without waiting for the client's. It needs the
    // socket still open, hence its place before close().
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace server
