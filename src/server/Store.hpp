#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// One usage report as the game sends it.
struct TrackRow {
  std::string playerUid, version, language, os, manufacturer, event;
};

// One verified game on a board.
struct Entry {
  std::string id;  // the SHA-256 of the recording: the same file is the same entry
  std::string mode;
  long long score = 0;
  std::string name;
  std::string player;
  double gameTime = 0;
  long long createdMs = 0;  // when it was entered, milliseconds since 1970
};

struct Ranked {
  long long rank = 0;  // 1 + the number of entries of its mode with a higher score
  Entry entry;
};

// The database cannot be reached or used just now; the service answers 503 and retries later.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where everything received is kept. Every method returns only after its change is committed
// and is safe to call from several threads at once.
class Store {
 public:
  virtual ~Store() = default;

  virtual void addTrack(const TrackRow& row) = 0;
  // Keeps `record` as the latest record of `player`.
  virtual void putSave(const std::string& player, const std::string& record) = 0;
  // Enters a verified game with its recording; when an entry of that id is there already, it is
  // kept as it is. Returns the entry as stored, with its rank.
  virtual Ranked addScore(const Entry& entry, const std::string& recording) = 0;
  virtual std::optional<Ranked> find(const std::string& id) = 0;
  // Up to `limit` entries of `mode` by rank (ties by age); around an entry's id, the entries
  // centred on it, else from the top. An unknown `around` gives an empty list.
  virtual std::vector<Ranked> board(const std::string& mode, int limit,
                                    const std::string& around) = 0;
  virtual std::optional<std::string> recording(const std::string& id) = 0;
  // A cheap round trip to the database.
  virtual bool healthy() = 0;
  virtual std::string describe() const = 0;

  // "sqlite:PATH" or "postgresql://..."; `connections` the most used at once.
  static std::unique_ptr<Store> open(const std::string& url, int connections);
};

}  // namespace server
