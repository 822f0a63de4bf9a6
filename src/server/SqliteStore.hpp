#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/RankIndex.hpp"
#include "server/Store.hpp"

namespace server {

// The board in one SQLite file, in WAL mode with full sync: a commit is on the disk before the
// call returns. Writes go through one connection, reads through a small pool of their own;
// scores that arrive together are committed together (each call still returns only after its
// own entry's commit). Ranks come from an index of the file's entries kept in the process.
class SqliteStore : public Store {
 public:
  SqliteStore(const std::string& path, int readers);
  ~SqliteStore() override;

  void addTrack(const TrackRow& row) override;
  void putSave(const std::string& player, const std::string& record) override;
  Ranked addScore(const Entry& entry, const std::string& recording) override;
  std::optional<Ranked> find(const std::string& id) override;
  std::vector<Ranked> board(const std::string& mode, int limit, const std::string& around) override;
  std::optional<std::string> recording(const std::string& id) override;
  bool healthy() override;
  std::string describe() const override;

 private:
  struct Connection;
  class Lease;
  struct Waiting;
  void _commit(const std::vector<Waiting*>& batch);
  Lease _reader();
  // Takes the entries committed since the last catch-up into the rank index.
  void _catchUp(Connection& c);
  std::optional<Ranked> _find(Connection& c, const std::string& id, bool catchUp = true);

  std::string _path;
  std::unique_ptr<Connection> _writer;
  std::mutex _writeMutex;
  std::vector<Waiting*> _waiting;  // entries for the next commit
  std::mutex _waitingMutex;
  std::vector<std::unique_ptr<Connection>> _idle;
  std::mutex _poolMutex;
  std::condition_variable _returned;
  // Ranks of the file's entries; an entry's sequence number is its commit order, as the file
  // has one writer at a time and never deletes an entry.
  RankIndex _ranks;
};

}  // namespace server
