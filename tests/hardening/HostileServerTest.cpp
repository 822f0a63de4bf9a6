// The game's web requests against servers that misbehave: one that accepts and never answers,
// one that answers garbage and hangs up, one that hangs up at once, one that trickles a byte a
// second and one that pours out an answer without end. No frame may wait on any of them, the
// requests under way stay within their bound, nothing the game keeps grows without end, and the
// save file stays whole.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "game/GameFixture.hpp"
#include "game/Play.hpp"
#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "game/screens/Playing.hpp"
#include "game/screens/Welcome.hpp"
#include "game/services/Tracker.hpp"
#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "ui/Button.hpp"
#include "world/World.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using zandrel::ombrisk::Settings;
using zandrel::ombrisk::services::Tracker;

enum class Hostility { Silent, Garbage, HangsUp, Trickles, Floods };

const char* nameOf(Hostility kind) {
  switch (kind) {
    case Hostility::Silent:
      return "Silent";
    case Hostility::Garbage:
      return "Garbage";
    case Hostility::HangsUp:
      return "HangsUp";
    case Hostility::Trickles:
      return "Trickles";
    case Hostility::Floods:
      return "Floods";
  }
  return "?";
}

// A TCP server on 127.0.0.1 and a free port, on a thread of its own, that treats every
// connection the same hostile way:
//   Silent    reads the request and never writes a byte;
//   Garbage   answers the request with bytes that are no HTTP at all, then closes;
//   HangsUp   closes each connection as soon as it is accepted;
//   Trickles  answers with a well-formed status line and headers, one byte a second;
//   Floods    answers "200 OK" with a body that never ends, as fast as the client takes it.
// It counts the connections it accepted and the most that were open at once; a connection
// stays open until the client gives up on it (or the server closes it).
class HostileServer {
 public:
  explicit HostileServer(Hostility kind) : _kind(kind) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int one = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 128) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
      return;
    }
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { _serve(); });
  }
  ~HostileServer() {
    _stopping = true;
    if (_thread.joinable()) _thread.join();
    for (Peer& peer : _peers) ::close(peer.fd);
    if (_listener >= 0) ::close(_listener);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  int accepted() const { return _accepted; }
  int open() const { return _open; }
  int mostOpen() const { return _mostOpen; }
  long long bytesSent() const { return _sent; }

 private:
  struct Peer {
    int fd;
    bool requested = false;  // some of the request has arrived
    std::size_t sent = 0;    // bytes of the answer written so far
    Clock::time_point nextByte{};
    bool done = false;  // to be closed by the server
    bool gone = false;  // closed by the client
  };

  static constexpr const char* slowAnswer =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
  static constexpr const char* floodHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";

  void _serve() {
    std::vector<char> junk(64 * 1024);
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 131 + 7) & 0xff);
    char sink[4096];
    while (!_stopping) {
      std::vector<pollfd> watched{{_listener, POLLIN, 0}};
      for (const Peer& peer : _peers) {
        const bool writes = peer.requested && _kind == Hostility::Floods;
        watched.push_back({peer.fd, short(POLLIN | (writes ? POLLOUT : 0)), 0});
      }
      ::poll(watched.data(), watched.size(), 20);

      for (int fd;
           (fd = ::accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        ++_accepted;
        if (_kind == Hostility::HangsUp) {
          ::close(fd);
          continue;
        }
        _peers.push_back({fd});
      }

      const auto now = Clock::now();
      for (Peer& peer : _peers) {
        for (;;) {
          const ssize_t got = ::recv(peer.fd, sink, sizeof sink, MSG_DONTWAIT);
          if (got > 0) {
            peer.requested = true;
            continue;
          }
          if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) peer.gone = true;
          break;
        }
        if (peer.gone || !peer.requested) continue;
        switch (_kind) {
          case Hostility::Silent:
          case Hostility::HangsUp:
            break;
          case Hostility::Garbage:
            _send(peer, junk.data(), 1500);
            peer.done = true;
            break;
          case Hostility::Trickles:
            if (now >= peer.nextByte && peer.sent < std::char_traits<char>::length(slowAnswer)) {
              _send(peer, slowAnswer + peer.sent, 1);
              peer.nextByte = now + std::chrono::seconds(1);
            }
            break;
          case Hostility::Floods: {
            const std::size_t head = std::char_traits<char>::length(floodHead);
            if (peer.sent < head) _send(peer, floodHead + peer.sent, head - peer.sent);
            while (!peer.gone && _send(peer, junk.data(), junk.size())) {
            }
            break;
          }
        }
      }
      for (auto it = _peers.begin(); it != _peers.end();) {
        if (it->gone || it->done) {
          ::close(it->fd);
          it = _peers.erase(it);
        } else {
          ++it;
        }
      }
      _open = int(_peers.size());
      _mostOpen = std::max(_mostOpen.load(), _open.load());
    }
  }

  // Writes what the socket takes without waiting; returns whether all of it went.
  bool _send(Peer& peer, const char* data, std::size_t size) {
    const ssize_t put = ::send(peer.fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (put < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) peer.gone = true;
      return false;
    }
    peer.sent += std::size_t(put);
    _sent += put;
    return std::size_t(put) == size;
  }

  Hostility _kind;
  int _listener = -1;
  int _port = 0;
  std::thread _thread;
  std::atomic<bool> _stopping{false};
  std::vector<Peer> _peers;  // the server thread's own
  std::atomic<int> _accepted{0};
  std::atomic<int> _open{0};
  std::atomic<int> _mostOpen{0};
  std::atomic<long long> _sent{0};
};

// Every line the program logs, kept for the test (and kept off the test's output).
class LogLines {
 public:
  LogLines() {
    platform::setLogSink([this](std::string_view line) {
      std::lock_guard lock(_mutex);
      _lines.emplace_back(line);
    });
  }
  ~LogLines() { platform::setLogSink(nullptr); }
  // The lines that start with `prefix`.
  std::vector<std::string> starting(const std::string& prefix) {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& line : _lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  std::size_t longest() {
    std::lock_guard lock(_mutex);
    std::size_t most = 0;
    for (const auto& line : _lines) most = std::max(most, line.size());
    return most;
  }

 private:
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

// The longest of the calls it timed, in milliseconds.
class FrameClock {
 public:
  void time(const std::function<void()>& frame) {
    const auto begin = Clock::now();
    frame();
    _longestMs = std::max(_longestMs,
                          std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    ++_count;
  }
  double longestMs() const { return _longestMs; }
  int count() const { return _count; }

 private:
  double _longestMs = 0;
  int _count = 0;
};

// Far above any frame of a Debug or sanitizer build, even on a busy machine, and well below a
// frame that waits on a socket time-out (a second here). A test is no benchmark: the real
// figures are printed.
constexpr double frameBoundMs = 600;

constexpr const char* dropped = "HTTP: too many requests waiting, dropped";
constexpr const char* uploadFailed = "record upload failed";

Settings settingsFor(const std::string& baseUrl, int timeoutMs) {
  Settings settings;
  settings.trackingBaseUrl = baseUrl;
  settings.savesBaseUrl = baseUrl;
  settings.httpTimeoutMs = timeoutMs;
  return settings;
}

// Calls `frame` until `done` holds or `limit` has passed; returns `done()`.
bool runUntil(const std::function<void()>& frame, const std::function<bool()>& done,
              std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done() && Clock::now() < deadline) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace

// Four under way, sixteen waiting, the other eighty dropped and logged; and once the silent
// server's connections have timed out, a second hundred meets the very same bound: nothing was
// left behind to pile up.
TEST(HostileServers, AHundredReportsAtOnceStayWithinTheBoundAndTheRestAreDropped) {
  LogLines log;
  HostileServer server(Hostility::Silent);
  Tracker tracker(settingsFor(server.url(), 400), {"1.0", "en", "test", "test"});
  FrameClock clock;
  int expectedAccepted = 0;
  for (int burst = 1; burst <= 2; ++burst) {
    clock.time([&] {
      for (int i = 0; i < 100; ++i) tracker.report("initGame", {{"playerUID", i}});
    });
    expectedAccepted += int(Tracker::maxActive + Tracker::maxQueued);
    EXPECT_EQ(log.starting(dropped).size(), std::size_t(80 * burst)) << "burst " << burst;
    // Every request kept reaches the server in turn, four at a time, as the others time out.
    // The next burst waits until the client too has seen each one end: the server may close a
    // connection a moment before the client's worker reports the request over.
    ASSERT_TRUE(runUntil([&] { clock.time([&] { tracker.update(); }); },
                         [&] {
                           return server.accepted() == expectedAccepted && server.open() == 0 &&
                                  tracker.idle();
                         },
                         std::chrono::seconds(15)))
        << "burst " << burst << ": " << server.accepted() << " accepted, " << server.open()
        << " open";
    for (int frame = 0; frame < 30; ++frame) clock.time([&] { tracker.update(); });
    EXPECT_EQ(server.accepted(), expectedAccepted) << "no request is retried";
  }
  EXPECT_LE(server.mostOpen(), int(Tracker::maxActive));
  EXPECT_EQ(server.mostOpen(), int(Tracker::maxActive)) << "the server saw the requests under way";
  std::printf("[ hundred reports ] longest frame %.2f ms over %d frames\n", clock.longestMs(),
              clock.count());
  EXPECT_LT(clock.longestMs(), frameBoundMs);
}

// The whole game against each hostile server: games launched from the Welcome screen and quit
// from the pause dialog, each quit saving and uploading the record.
class HostileGame : public game_test::GameFixture, public testing::WithParamInterface<Hostility> {
 protected:
  static constexpr int timeoutMs = 1000;
  static constexpr int games = 4;

  void SetUp() override {
    GameFixture::SetUp();
    std::ifstream shipped(std::filesystem::path(OMBRISK_SOURCE_DIR) / "assets/settings.json");
    nlohmann::json settings = nlohmann::json::parse(shipped);
    settings["endpoints"] = {{"tracking", server.url()}, {"saves", server.url()}};
    settings["httpTimeoutMs"] = timeoutMs;
    settingsFile =
        std::filesystem::temp_directory_path() /
        ("ombrisk-hostile-" + std::to_string(::getpid()) + "-" + nameOf(GetParam()) + ".json");
    std::ofstream(settingsFile) << settings.dump(2);
  }
  void TearDown() override {
    // The test's name holds a "/": the storage folder sits in a folder of its own.
    const std::filesystem::path parent = storage.parent_path();
    GameFixture::TearDown();
    std::filesystem::remove(settingsFile);
    std::error_code ignored;
    if (parent != std::filesystem::temp_directory_path()) std::filesystem::remove(parent, ignored);
  }

  void frame() {
    clock.time([this] { frames(1); });
  }
  // Launches Duzevivaz, plays a second without touching anything, and quits from the pause dialog.
  void playAndQuit() {
    ASSERT_EQ(activeID(), "Welcome");
    screen<zandrel::ombrisk::screens::Welcome>().setIndex(0);
    ui::Button* button = screen<zandrel::ombrisk::screens::Welcome>().launchButton("Duzevivaz");
    ASSERT_NE(button, nullptr);
    button->trigger();
    frame();
    pressOK();  // the first-play help
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_NE(game().play(), nullptr);
    game().pauseWorld(true);
    auto& playing = screen<zandrel::ombrisk::screens::Playing>();
    ASSERT_NE(playing.pauseDialog(), nullptr);
    ASSERT_TRUE(playing.pauseDialog()->press("Cancel"));
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(game().play(), nullptr);
    ASSERT_EQ(activeID(), "Welcome") << "a game without a point goes straight back";
  }

  LogLines log;
  HostileServer server{GetParam()};
  FrameClock clock;
};

TEST_P(HostileGame, NoFrameWaitsOnTheServerAndTheSaveStaysWhole) {
  boot();
  ASSERT_EQ(activeID(), "Welcome");
  for (int i = 0; i < games; ++i) {
    playAndQuit();
    if (HasFatalFailure()) return;
  }
  // Go on running until every upload has ended one way or another: none of them can succeed.
  ASSERT_TRUE(runUntil([&] { frame(); },
                       [&] { return log.starting(uploadFailed).size() == std::size_t(games); },
                       std::chrono::seconds(20)))
      << log.starting(uploadFailed).size() << " uploads ended";
  ASSERT_TRUE(
      runUntil([&] { frame(); }, [&] { return server.open() == 0; }, std::chrono::seconds(5)))
      << "every connection ends";
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(log.starting(uploadFailed).size(), std::size_t(games));
  EXPECT_TRUE(log.starting(dropped).empty())
      << "a start-up report, " << games << " launches and " << games << " uploads fit the queue";
  // The first report, then each game's report and upload: nothing is retried.
  if (GetParam() != Hostility::HangsUp) {
    EXPECT_EQ(server.accepted(), 1 + 2 * games);
  }
  EXPECT_LE(server.mostOpen(), int(Tracker::maxActive));
  // A failure's log line carries the answer's text, which must stay short whatever came.
  EXPECT_LT(log.longest(), std::size_t(256 * 1024));

  // One more game, and the program ends at once, its upload still under way: the end waits a
  // bounded while, and the save it wrote first is whole.
  playAndQuit();
  if (HasFatalFailure()) return;
  const auto closing = Clock::now();
  host.reset();
  const double closingMs =
      std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
  EXPECT_LT(closingMs, 5000);

  platform::Storage files(storage);
  const auto saved = zandrel::ombrisk::SaveFile(files, saveKey()).getSavedDatas();
  EXPECT_EQ(saved.read, zandrel::ombrisk::SaveFile::Read::Loaded);
  EXPECT_EQ(saved.record.counter("modes"), games + 1);

  std::printf(
      "[ %s ] longest frame %.2f ms over %d frames; %d connections, %lld bytes sent; closing %.0f "
      "ms\n",
      nameOf(GetParam()), clock.longestMs(), clock.count(), server.accepted(), server.bytesSent(),
      closingMs);
  EXPECT_LT(clock.longestMs(), frameBoundMs);
}

INSTANTIATE_TEST_SUITE_P(EachServer, HostileGame,
                         testing::Values(Hostility::Silent, Hostility::Garbage, Hostility::HangsUp,
                                         Hostility::Trickles, Hostility::Floods),
                         [](const testing::TestParamInfo<Hostility>& info) {
                           return nameOf(info.param);
                         });
