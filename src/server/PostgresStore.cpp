#include "server/PostgresStore.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <pqxx/pqxx>

#include "server/Text.hpp"

namespace server {

namespace {

constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS scores(
  seq BIGSERIAL PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  mode TEXT NOT NULL,
  score BIGINT NOT NULL,
  name TEXT NOT NULL,
  player TEXT NOT NULL,
  game_time DOUBLE PRECISION NOT NULL,
  created BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS scores_board ON scores(mode, score DESC, seq);
CREATE TABLE IF NOT EXISTS recordings(id TEXT PRIMARY KEY, bytes BYTEA NOT NULL);
CREATE TABLE IF NOT EXISTS track(
  seq BIGSERIAL PRIMARY KEY,
  received BIGINT NOT NULL,
  player_uid TEXT NOT NULL,
  version TEXT NOT NULL,
  language TEXT NOT NULL,
  os TEXT NOT NULL,
  manufacturer TEXT NOT NULL,
  event TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS saves(
  player TEXT PRIMARY KEY,
  record TEXT NOT NULL,
  received BIGINT NOT NULL);
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns
                 WHERE table_schema = current_schema() AND table_name = 'scores'
                   AND column_name = 'ord') THEN
    ALTER TABLE scores ADD COLUMN ord BIGINT;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS scores_order ON scores(ord);
CREATE TABLE IF NOT EXISTS board_clock(one INT PRIMARY KEY CHECK (one = 1), n BIGINT NOT NULL);
INSERT INTO board_clock VALUES(1, 0) ON CONFLICT DO NOTHING;
SELECT n FROM board_clock WHERE one = 1 FOR UPDATE;
UPDATE scores SET ord = (SELECT n FROM board_clock WHERE one = 1) + seq WHERE ord IS NULL;
UPDATE board_clock SET n = GREATEST(n, (SELECT COALESCE(MAX(ord), 0) FROM scores));
)";
// `ord` is an entry's place in commit order: the clock's row is updated in the entry's own
// transaction and stays locked until its commit, so an entry committed later always has a
// greater `ord` (sequence numbers, taken as rows are made, do not keep that order). Entries made
// without one (before the column was there) are given one at start-up. The column is added only
// when missing, so that a process starting beside others takes no lock of the whole table.

#define ENTRY_COLUMNS "seq, id, mode, score, name, player, game_time, created"

// Every statement the store runs, prepared on each connection as it is made.
const std::pair<const char*, const char*> statements[] = {
    {"track",
     "INSERT INTO track(received, player_uid, version, language, os, manufacturer, event) "
     "VALUES($1, $2, $3, $4, $5, $6, $7)"},
    {"save",
     "INSERT INTO saves(player, record, received) VALUES($1, $2, $3) ON CONFLICT(player) DO "
     "UPDATE SET record = excluded.record, received = excluded.received"},
    {"add",
     "INSERT INTO scores(id, mode, score, name, player, game_time, created) "
     "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT(id) DO NOTHING RETURNING seq"},
    {"keep", "INSERT INTO recordings(id, bytes) VALUES($1, $2) ON CONFLICT(id) DO NOTHING"},
    {"stamp",
     "WITH c AS (UPDATE board_clock SET n = n + 1 WHERE one = 1 RETURNING n) "
     "UPDATE scores SET ord = c.n FROM c WHERE scores.seq = $1"},
    {"find", "SELECT " ENTRY_COLUMNS " FROM scores WHERE id = $1"},
    {"since", "SELECT mode, score, seq, ord FROM scores WHERE ord > $1 ORDER BY ord LIMIT $2"},
    {"top",
     "SELECT " ENTRY_COLUMNS " FROM scores WHERE mode = $1 ORDER BY score DESC, seq LIMIT $2"},
    // The entry a window is centred on and, in the same round trip and state of the database,
    // the entries committed since the index last looked (a mode of NULL marks the entry).
    {"at_since",
     "SELECT NULL::text, score, seq, NULL::bigint FROM scores WHERE id = $1 AND mode = $2 "
     "UNION ALL (SELECT mode, score, seq, ord FROM scores WHERE ord > $3 ORDER BY ord LIMIT $4)"},
    {"rows", "SELECT " ENTRY_COLUMNS " FROM scores WHERE seq = ANY($1::bigint[])"},
    {"recording", "SELECT bytes FROM recordings WHERE id = $1"},
};

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Row {
  long long seq;
  Entry entry;
};

Row rowAt(const pqxx::row& r) {
  Row out;
  out.seq = r[0].as<long long>();
  out.entry.id = r[1].as<std::string>();
  out.entry.mode = r[2].as<std::string>();
  out.entry.score = r[3].as<long long>();
  out.entry.name = r[4].as<std::string>();
  out.entry.player = r[5].as<std::string>();
  out.entry.gameTime = r[6].as<double>();
  out.entry.createdMs = r[7].as<long long>();
  return out;
}

// The URL without its password, for the log.
std::string shown(const std::string& url) {
  auto at = url.find('@');
  auto scheme = url.find("://");
  if (at == std::string::npos || scheme == std::string::npos) return url;
  auto colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon) + ":***" + url.substr(at);
}

}  // namespace

// A connection borrowed for one call. A call that fails on it drops it, so that the next one
// connects afresh.
class PostgresStore::Lease {
 public:
  Lease(PostgresStore& store, std::unique_ptr<pqxx::connection> c)
      : _store(&store), _c(std::move(c)) {}
  Lease(Lease&& other) noexcept : _store(other._store), _c(std::move(other._c)) {
    other._store = nullptr;
  }
  Lease& operator=(Lease&&) = delete;
  // The slot goes back to the pool, connected or not.
  ~Lease() {
    if (!_store) return;
    {
      std::lock_guard lock(_store->_mutex);
      _store->_idle.push_back(std::move(_c));
    }
    _store->_returned.notify_one();
  }
  pqxx::connection& operator*() { return *_c; }
  bool connected() const { return _c && _c->is_open(); }
  void connect(std::unique_ptr<pqxx::connection> c) { _c = std::move(c); }
  void drop() { _c.reset(); }

 private:
  PostgresStore* _store;
  std::unique_ptr<pqxx::connection> _c;
};

// Runs `work` on a leased connection; any database failure drops the connection and becomes
// StoreUnavailable.
template <class Work>
auto withConnection(PostgresStore::Lease&& lease, Work work) {
  try {
    return work(*lease);
  } catch (const pqxx::failure& e) {
    lease.drop();
    throw StoreUnavailable("database: " + forLog(e.what()));
  }
}

PostgresStore::PostgresStore(std::string url, int connections) : _url(std::move(url)) {
  // A database that does not answer is given up on quickly: the client hears 503 and tries again.
  setenv("PGCONNECT_TIMEOUT", "3", 0);
  _idle.resize(std::size_t(std::max(1, connections)));
  // Reached once at start-up, so that a wrong URL is told at once; after that the service
  // keeps running while the database comes and goes. The rank index starts with the board.
  withConnection(_lease(), [&](pqxx::connection_base& c) {
    pqxx::nontransaction t(c);
    _catchUp(t);
  });
}

PostgresStore::~PostgresStore() = default;

std::string PostgresStore::describe() const {
  return "PostgreSQL " + shown(_url);
}

std::unique_ptr<pqxx::connection> PostgresStore::_connect() {
  try {
    auto c = std::make_unique<pqxx::connection>(_url);
    if (!_schemaReady) {
      pqxx::work w(*c);
      // Several processes may start at once against an empty database.
      w.exec("SELECT pg_advisory_xact_lock(7453011)");
      w.exec(schema);
      w.commit();
      _schemaReady = true;
    }
    for (const auto& [name, sql] : statements) c->prepare(name, sql);
    return c;
  } catch (const std::exception& e) {
    throw StoreUnavailable("cannot reach the database: " + forLog(e.what()));
  }
}

PostgresStore::Lease PostgresStore::_lease() {
  std::unique_ptr<pqxx::connection> c;
  {
    std::unique_lock lock(_mutex);
    if (!_returned.wait_for(lock, std::chrono::seconds(5), [this] { return !_idle.empty(); }))
      throw StoreUnavailable("every database connection is busy");
    c = std::move(_idle.back());
    _idle.pop_back();
  }
  Lease lease(*this, std::move(c));
  if (!lease.connected()) lease.connect(_connect());
  return lease;
}

void PostgresStore::addTrack(const TrackRow& row) {
  withConnection(_lease(), [&](pqxx::connection_base& c) {
    pqxx::work w(c);
    w.exec_prepared("track", nowMs(), row.playerUid, row.version, row.language, row.os,
                    row.manufacturer, row.event);
    w.commit();
  });
}

void PostgresStore::putSave(const std::string& player, const std::string& record) {
  withConnection(_lease(), [&](pqxx::connection_base& c) {
    pqxx::work w(c);
    w.exec_prepared("save", player, record, nowMs());
    w.commit();
  });
}

namespace {

constexpr int catchUpChunk = 50000;

// Rows of "since" (or the same columns of "at_since") into the index's form, in commit order.
std::vector<RankIndex::Row> indexRows(const pqxx::result& result) {
  std::vector<RankIndex::Row> rows;
  rows.reserve(result.size());
  for (const auto& r : result) {
    if (r[0].is_null()) continue;
    rows.push_back(
        {r[0].as<std::string>(), r[1].as<long long>(), r[2].as<long long>(), r[3].as<long long>()});
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.order < b.order; });
  return rows;
}

}  // namespace

void PostgresStore::_catchUp(pqxx::transaction_base& t) {
  for (;;) {
    auto result = t.exec_prepared("since", _ranks.caughtUp(), catchUpChunk);
    _ranks.add(indexRows(result));
    if (result.size() < std::size_t(catchUpChunk)) return;
  }
}

std::optional<Ranked> PostgresStore::_find(pqxx::transaction_base& t, const std::string& id) {
  auto found = t.exec_prepared("find", id);
  if (found.empty()) return std::nullopt;
  Ranked r{0, rowAt(found[0]).entry};
  // Caught up after the entry was read, so the index holds it and everything before it.
  _catchUp(t);
  r.rank = _ranks.rank(r.entry.mode, r.entry.score);
  return r;
}

Ranked PostgresStore::addScore(const Entry& e, const std::string& recording) {
  return withConnection(_lease(), [&](pqxx::connection_base& c) {
    {
      pqxx::work w(c);
      auto added = w.exec_prepared("add", e.id, e.mode, e.score, e.name, e.player, e.gameTime,
                                   e.createdMs ? e.createdMs : nowMs());
      if (!added.empty()) {
        w.exec_prepared("keep", e.id, pqxx::binarystring(recording));
        // Last, so that the clock is held only for the commit.
        w.exec_prepared("stamp", added[0][0].as<long long>());
      }
      w.commit();
    }
    pqxx::nontransaction r(c);
    auto placed = _find(r, e.id);
    if (!placed) throw StoreUnavailable("the entry is not there after its commit");
    return *placed;
  });
}

std::optional<Ranked> PostgresStore::find(const std::string& id) {
  return withConnection(_lease(), [&](pqxx::connection_base& c) {
    pqxx::nontransaction t(c);
    return _find(t, id);
  });
}

std::vector<Ranked> PostgresStore::board(const std::string& mode, int limit,
                                         const std::string& around) {
  return withConnection(_lease(), [&](pqxx::connection_base& c) {
    // Each statement on its own: one round trip each, and the rows never change once made.
    pqxx::nontransaction t(c);
    std::vector<Ranked> out;
    if (around.empty()) {
      // The top of the board: ranks count from the first row.
      for (const auto& r : t.exec_prepared("top", mode, limit)) {
        Entry e = rowAt(r).entry;
        long long rank = (long long)out.size() + 1;
        if (!out.empty() && out.back().entry.score == e.score) rank = out.back().rank;
        out.push_back({rank, std::move(e)});
      }
      return out;
    }
    auto at = t.exec_prepared("at_since", around, mode, _ranks.caughtUp(), catchUpChunk);
    std::vector<RankIndex::Row> since = indexRows(at);
    _ranks.add(since);
    if (since.size() == std::size_t(catchUpChunk)) _catchUp(t);
    auto entry = std::find_if(at.begin(), at.end(), [](const auto& r) { return r[0].is_null(); });
    if (entry == at.end()) return out;
    long long score = entry[1].as<long long>(), seq = entry[2].as<long long>();
    auto placed = _ranks.around(mode, score, seq, limit);
    if (placed.empty()) return out;
    std::string seqs = "{";
    for (const auto& p : placed) seqs += std::to_string(p.seq) + ",";
    seqs.back() = '}';
    std::map<long long, Entry> rows;
    for (const auto& r : t.exec_prepared("rows", seqs)) {
      Row row = rowAt(r);
      rows.emplace(row.seq, std::move(row.entry));
    }
    for (const auto& p : placed) {
      auto it = rows.find(p.seq);
      if (it == rows.end()) throw StoreUnavailable("an indexed entry is not in the database");
      out.push_back({p.rank, std::move(it->second)});
    }
    return out;
  });
}

std::optional<std::string> PostgresStore::recording(const std::string& id) {
  return withConnection(_lease(), [&](pqxx::connection_base& c) -> std::optional<std::string> {
    pqxx::read_transaction t(c);
    auto r = t.exec_prepared("recording", id);
    if (r.empty()) return std::nullopt;
    return pqxx::binarystring(r[0][0]).str();
  });
}

bool PostgresStore::healthy() {
  try {
    return withConnection(_lease(), [&](pqxx::connection_base& c) {
      pqxx::nontransaction t(c);
      t.exec("SELECT 1");
      return true;
    });
  } catch (const StoreUnavailable&) {
    return false;
  }
}

}  // namespace server
