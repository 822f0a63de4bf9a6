#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.hpp"

// A throw-away PostgreSQL 15 cluster made with Debian's initdb and pg_ctl in a temporary folder,
// listening only on a socket in that folder. As root the server runs as the "postgres" user
// (PostgreSQL refuses root). `available()` is false where PostgreSQL is not installed.
class PostgresCluster {
 public:
  static constexpr const char* bin = "/usr/lib/postgresql/15/bin";

  PostgresCluster() {
    namespace fs = std::filesystem;
    if (!fs::exists(std::string(bin) + "/initdb") || _dir.path().empty()) return;
    _asRoot = geteuid() == 0;
    if (_asRoot && std::system("id postgres >/dev/null 2>&1") != 0) return;
    if (_asRoot) std::system(("chown postgres " + _dir.path().string()).c_str());
    _port = 20000 + int(getpid() % 20000);
    std::string init = std::string(bin) + "/initdb -A trust -U postgres -E UTF8 --no-sync -D " +
                       data() + " >" + _dir.path().string() + "/initdb.log 2>&1";
    if (run(init) != 0) return;
    _ready = start();
  }
  ~PostgresCluster() {
    if (_ready || _started) stop();
  }

  bool available() const { return _ready; }
  std::string url() const {
    return "postgresql://postgres@/postgres?host=" + _dir.path().string() +
           "&port=" + std::to_string(_port);
  }
  // pg_ctl start and stop (fast: open connections are cut), waiting for either to be done.
  bool start() {
    std::string opts = "-c listen_addresses= -k " + _dir.path().string() + " -p " +
                       std::to_string(_port) + " -c max_connections=300 -c fsync=on";
    _started = run(std::string(bin) + "/pg_ctl -w -D " + data() + " -l " + data() +
                   "/server.log -o \"" + opts + "\" start >/dev/null 2>&1") == 0;
    return _started;
  }
  bool stop() {
    _started = false;
    return run(std::string(bin) + "/pg_ctl -w -m fast -D " + data() + " stop >/dev/null 2>&1") == 0;
  }
  // A SQL statement through psql; its output.
  std::string psql(const std::string& sql) const {
    std::string out = _dir.path().string() + "/psql.out";
    run("/usr/bin/psql -X -A -t -q \"" + url() + "\" -c \"" + sql + "\" >" + out + " 2>&1");
    std::string text;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  }

 private:
  std::string data() const { return _dir.path().string() + "/data"; }
  int run(const std::string& command) const {
    if (!_asRoot) return std::system(command.c_str());
    std::string script = _dir.path().string() + "/command-" + std::to_string(++_commands) + ".sh";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
      std::fputs(command.c_str(), f);
      std::fclose(f);
    }
    return std::system(("runuser -u postgres -- sh " + script).c_str());
  }

  TempDir _dir;
  bool _asRoot = false;
  bool _ready = false;
  bool _started = false;
  int _port = 0;
  mutable int _commands = 0;
};
