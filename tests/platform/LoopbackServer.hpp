#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A real HTTP server on 127.0.0.1 and a free port, run on its own thread for one test. It keeps
// every POST it receives and answers each with the configured status and text; while held, it
// takes requests but answers none of them until released (or destroyed).
class LoopbackServer {
 public:
  struct Received {
    std::string path;
    std::string body;
    std::string contentType;
    std::multimap<std::string, std::string> params;  // the form fields as the server parsed them
  };

  LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}
  // An HTTPS server with this certificate and key (PEM files).
  LoopbackServer(const std::string& certFile, const std::string& keyFile)
      : LoopbackServer(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()),
                       "https") {}

  ~LoopbackServer() { stop(); }

  // Stops listening: the port then refuses connections.
  void stop() {
    release();
    if (_thread.joinable()) {
      _server->stop();
      _thread.join();
    }
  }

  std::string url() const { return _scheme + "://127.0.0.1:" + std::to_string(_port); }
  int port() const { return _port; }

  void answer(std::string text, int status = 200) {
    std::lock_guard lock(_mutex);
    _answer = std::move(text);
    _status = status;
  }
  void hold() {
    std::lock_guard lock(_mutex);
    _holding = true;
  }
  void release() {
    std::lock_guard lock(_mutex);
    _holding = false;
    _changed.notify_all();
  }

  std::vector<Received> received() {
    std::lock_guard lock(_mutex);
    return _received;
  }
  // Waits (up to five seconds) until `count` requests have arrived.
  bool waitForRequests(std::size_t count) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(5),
                             [&] { return _received.size() >= count; });
  }

 private:
  LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : _server(std::move(server)), _scheme(std::move(scheme)) {
    _server->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::unique_lock lock(_mutex);
        _received.push_back({req.path,
                             req.body,
                             req.get_header_value("Content-Type"),
                             {req.params.begin(), req.params.end()}});
        _changed.notify_all();
        _changed.wait(lock, [this] { return !_holding; });
        res.status = _status;
        res.set_content(_answer, "text/plain");
      }
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() only ends a server that is already listening: wait for it so that a short test
    // cannot stop it too early and then wait forever for its thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::unique_ptr<httplib::Server> _server;
  std::string _scheme;
  std::thread _thread;
  int _port = -1;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<Received> _received;
  std::string _answer = "ok";
  int _status = 200;
  bool _holding = false;
};

// Calls `poll` until `done` holds or five seconds have passed; returns `done()`.
inline bool pollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace testsupport
