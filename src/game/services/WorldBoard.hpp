#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/HttpClient.hpp"

namespace zandrel::ombrisk::services {

// The world board on the score service (the `leaderboardService` setting): a finished game's
// recording goes up to be replayed and ranked there, and the board's entries and recordings
// come back down. Every request runs in the background on an HTTP client of the board's own;
// completions come from update(), between frames, and nothing is retried.
class WorldBoard {
 public:
  struct Entry {
    long long rank = 0;
    long long score = 0;
    std::string name;
    double time = 0;  // seconds of play
    std::string date;
    std::string id;
  };
  struct Submitted {
    long status = 0;        // the HTTP status, 0 when no answer came
    bool verified = false;  // replayed and entered
    long long rank = 0;
    std::string id;
    std::string reason;  // why not, when not
  };

  // A recording above this is not sent (the service takes no more).
  static constexpr std::size_t largestRecording = 4u << 20;

  // `service` is the scheme and host ("https://scores.example"); empty: nothing is ever sent.
  WorldBoard(std::string service, long timeoutMs);

  bool enabled() const { return !_service.empty(); }
  void submit(const std::string& recording, const std::string& player, const std::string& name,
              std::function<void(const Submitted&)> done);
  // The top `limit` entries of `mode`, or those centred on the entry `around` ("": the top).
  void board(const std::string& mode, int limit, const std::string& around,
             std::function<void(bool ok, const std::vector<Entry>&)> done);
  // The recording of an entry.
  void recording(const std::string& id, std::function<void(bool ok, const std::string&)> done);
  // Once per frame.
  void update() { _http.poll(); }
  bool idle() const { return _http.active() == 0 && _http.queued() == 0; }
  // When the program ends: waits up to `maxWaitMs` for the requests under way.
  bool finish(long maxWaitMs) { return _http.finish(maxWaitMs); }

  // A board's JSON answer read into entries; malformed entries are skipped.
  static std::vector<Entry> parseBoard(const std::string& body);

 private:
  std::string _service;
  long _timeoutMs;
  platform::HttpClient _http;
};

}  // namespace zandrel::ombrisk::services
