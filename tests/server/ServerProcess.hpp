#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

// One ombrisk-server process started for a test, on a free loopback port that it reports on its
// first line of output. Stopped (SIGTERM) at the end unless killed before.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args, const std::string& logFile = "/dev/null") {
    // A service that refuses a body before it is all sent closes on a client still writing.
    signal(SIGPIPE, SIG_IGN);
    args.insert(args.begin(), {OMBRISK_SERVER_BINARY, "--listen", "127.0.0.1:0"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    _port = readPort(out[0]);
    close(out[0]);
  }
  ~ServerProcess() { stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return _port; }
  bool running() const { return _pid > 0 && _port > 0; }
  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", _port);
    c->set_read_timeout(60);
    c->set_connection_timeout(5);
    return c;
  }
  // SIGKILL: nothing of the service runs after this.
  void kill9() { end(SIGKILL); }
  // SIGTERM, and the exit code.
  int stop() { return end(SIGTERM); }

 private:
  int end(int signal) {
    if (_pid <= 0) return _status;
    ::kill(_pid, signal);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return _status;
  }
  // The port from "ombrisk-server: listening on http://127.0.0.1:PORT", within 20 s.
  static int readPort(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char c[256];
      ssize_t n = read(fd, c, sizeof c);
      if (n <= 0) break;
      line.append(c, std::size_t(n));
    }
    auto colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) return -1;
    return std::atoi(line.c_str() + colon + 1);
  }

  pid_t _pid = -1;
  int _port = -1;
  int _status = 0;
};
