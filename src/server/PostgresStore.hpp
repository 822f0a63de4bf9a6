#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <pqxx/transaction_base>
#include <string>
#include <vector>

#include "server/RankIndex.hpp"
#include "server/Store.hpp"

namespace server {

// The board in PostgreSQL, shared by every service process pointed at the same database; ranks
// come from the database's entries (an index in the process caught up from them by commit order
// before each answer), so each process answers with the same board. Connections are made
// when first needed and made again after the database went away: meanwhile every call throws
// StoreUnavailable.
class PostgresStore : public Store {
 public:
  PostgresStore(std::string url, int connections);
  ~PostgresStore() override;

  void addTrack(const TrackRow& row) override;
  void putSave(const std::string& player, const std::string& record) override;
  Ranked addScore(const Entry& entry, const std::string& recording) override;
  std::optional<Ranked> find(const std::string& id) override;
  std::vector<Ranked> board(const std::string& mode, int limit, const std::string& around) override;
  std::optional<std::string> recording(const std::string& id) override;
  bool healthy() override;
  std::string describe() const override;

  class Lease;

 private:
  Lease _lease();
  std::unique_ptr<pqxx::connection> _connect();
  // Takes the entries committed since the last catch-up into the rank index.
  void _catchUp(pqxx::transaction_base& t);
  std::optional<Ranked> _find(pqxx::transaction_base& t, const std::string& id);

  std::string _url;
  std::vector<std::unique_ptr<pqxx::connection>> _idle;  // null: not connected yet
  std::mutex _mutex;
  std::condition_variable _returned;
  std::atomic<bool> _schemaReady{false};
  RankIndex _ranks;  // of the database's entries, by their commit order
};

}  // namespace server
