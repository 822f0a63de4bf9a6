/*
 * Keeps scores, recordings, usage reports and saves in one SQLite file and answers rank questions
 * mainly from an index held in memory. Writes share one connection under _writeMutex, while reads
 * borrow a connection from the idle pool through a Lease that gives it back when destroyed.
 * addScore queues its entry, and whoever gets the writer next commits the whole queue and answers
 * each caller through a promise. Before a rank is taken from the index, _catchUp feeds it the rows
 * added since the last time, which works because seq grows in commit order.
 */
#include "server/SqliteStore.hpp"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>

namespace server {

namespace {

// Run at each start, so every statement must be harmless on a file that has the tables already.
// The inserts leave out seq, and SQLite then gives the next number above the highest. UNIQUE on id
// is what lets a repeated score be ignored, and scores_board matches the sort order that board()
// asks for.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS scores(
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE,
  mode TEXT NOT NULL,
  score INTEGER NOT NULL,
  name TEXT NOT NULL,
  player TEXT NOT NULL,
  game_time REAL NOT NULL,
  created INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS scores_board ON scores(mode, score DESC, seq);
CREATE TABLE IF NOT EXISTS recordings(id TEXT PRIMARY KEY, bytes BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS track(
  seq INTEGER PRIMARY KEY,
  received INTEGER NOT NULL,
  player_uid TEXT NOT NULL,
  version TEXT NOT NULL,
  language TEXT NOT NULL,
  os TEXT NOT NULL,
  manufacturer TEXT NOT NULL,
  event TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS saves(
  player TEXT PRIMARY KEY,
  record TEXT NOT NULL,
  received INTEGER NOT NULL);
)";

// rowAt() reads these by position, so a change of order here must be made there too.
constexpr const char* entryColumns = "seq, id, mode, score, name, player, game_time, created";

// Wall-clock time, which can jump backwards; it is only stored, and the order of entries rests on
// seq instead.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// One open database with its prepared statements, used by one thread at a time.
struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*> statements;

  explicit Connection(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, so the callers must keep it to one
    // thread at a time: the writer by _writeMutex, a reader by its Lease.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      // A failed open can still leave a handle. It has to be closed here, after its message is
      // copied, because the destructor does not run when the constructor throws.
      std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreUnavailable("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, s] : statements) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void fail(const char* what) {
    throw StoreUnavailable(std::string(what) + ": " + sqlite3_errmsg(db));
  }
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "failed";
      sqlite3_free(error);
      throw StoreUnavailable(why);
    }
  }
  // A prepared statement, reset and with its bindings cleared, kept for the next call.
  sqlite3_stmt* statement(const std::string& sql) {
    // The SQL text is the key, so two live Query objects with the same text on one connection
    // would share one statement and reset each other. The callers let one go before they make the
    // next.
    auto it = statements.find(sql);
    if (it == statements.end()) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
          SQLITE_OK)
        fail("prepare");
      it = statements.emplace(sql, s).first;
    }
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
};

namespace {

// Binding and stepping, each checked.
class Query {
 public:
  Query(sqlite3* db, sqlite3_stmt* s) : _db(db), _s(s) {}
  // Ends the statement even when the caller stopped after the first row. Otherwise a connection
  // back in the pool would keep its read open and hold on to an old state of the file.
  ~Query() { sqlite3_reset(_s); }
  Query& text(int i, const std::string& v) {
    // TRANSIENT makes SQLite copy the bytes, so the string need not outlive the call. Parameters
    // count from 1, while the columns read below count from 0.
    check(sqlite3_bind_text(_s, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& blob(int i, const std::string& v) {
    check(sqlite3_bind_blob(_s, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& integer(int i, long long v) {
    check(sqlite3_bind_int64(_s, i, v));
    return *this;
  }
  Query& real(int i, double v) {
    check(sqlite3_bind_double(_s, i, v));
    return *this;
  }
  // true while there is a row.
  bool step() {
    int rc = sqlite3_step(_s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreUnavailable(std::string("query: ") + sqlite3_errmsg(_db));
  }
  long long integerAt(int c) const { return sqlite3_column_int64(_s, c); }
  double realAt(int c) const { return sqlite3_column_double(_s, c); }
  std::string textAt(int c) const {
    // Read as a blob with its length, so bytes after a NUL survive. SQLite gives a null pointer
    // for a zero-length value, which becomes an empty string.
    auto p = reinterpret_cast<const char*>(sqlite3_column_blob(_s, c));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(_s, c))) : std::string();
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw StoreUnavailable(std::string("bind: ") + sqlite3_errmsg(_db));
  }
  sqlite3* _db;
  sqlite3_stmt* _s;
};

struct Row {
  long long seq;
  Entry entry;
};

Row rowAt(const Query& q) {
  Row r;
  r.seq = q.integerAt(0);
  r.entry.id = q.textAt(1);
  r.entry.mode = q.textAt(2);
  r.entry.score = q.integerAt(3);
  r.entry.name = q.textAt(4);
  r.entry.player = q.textAt(5);
  r.entry.gameTime = q.realAt(6);
  r.entry.createdMs = q.integerAt(7);
  return r;
}

// Statements run together in one read transaction: they see one state of the file, and the
// file's shared lock is taken once for them all instead of once each (with many readers at once,
// that lock is where they wait).
class ReadTogether {
 public:
  explicit ReadTogether(sqlite3* db) : _db(db) {
    // A plain BEGIN takes no lock yet; the state that the statements share is fixed by the first
    // read after it.
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
      throw StoreUnavailable(std::string("begin: ") + sqlite3_errmsg(_db));
  }
  // Must run before the connection goes back to the pool, so an object of this class is declared
  // after the Lease and destroyed before it.
  ~ReadTogether() { sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); }
  ReadTogether(const ReadTogether&) = delete;
  ReadTogether& operator=(const ReadTogether&) = delete;

 private:
  sqlite3* _db;
};

}  // namespace

// A reader connection borrowed from the pool for one call.
class SqliteStore::Lease {
 public:
  Lease(SqliteStore& store, std::unique_ptr<Connection> c) : _store(store), _c(std::move(c)) {}
  Lease(Lease&&) = default;
  ~Lease() {
    // A moved-from lease holds nothing and must not put a null connection into the pool.
    if (!_c) return;
    {
      std::lock_guard lock(_store._poolMutex);
      _store._idle.push_back(std::move(_c));
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    _store._returned.notify_one();
  }
  Connection& operator*() { return *_c; }

 private:
  SqliteStore& _store;
  std::unique_ptr<Connection> _c;
};

SqliteStore::SqliteStore(const std::string& path, int readers) : _path(path) {
  // No count of SQLite's memory use: it takes a mutex of the whole process at each allocation.
  // (Refused, harmlessly, when SQLite is in use already.)
  static const int memoryCounts = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)memoryCounts;
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The writer comes first: it creates the file and its tables, which the readers' statements
  // need.
  _writer = std::make_unique<Connection>(path);
  _writer->exec(schema);
  // At least one reader even when asked for zero, since otherwise each read would wait in
  // _reader() and fail.
  for (int i = 0; i < std::max(1, readers); ++i)
    _idle.push_back(std::make_unique<Connection>(path));
  // Loads the entries already in the file. No lock is needed while no other thread can reach the
  // store.
  _catchUp(*_writer);
}

void SqliteStore::_catchUp(Connection& c) {
  // Reads in pieces to bound the memory used: 120000 new rows come as 50000, 50000 and 20000, and
  // the short last piece ends the loop. After a full piece the loop relies on add() having moved
  // caughtUp() past its rows.
  constexpr int chunk = 50000;
  for (;;) {
    Query q(c.db, c.statement("SELECT mode, score, seq FROM scores WHERE seq > ?1 ORDER BY seq "
                              "LIMIT ?2"));
    q.integer(1, _ranks.caughtUp()).integer(2, chunk);
    std::vector<RankIndex::Row> rows;
    while (q.step()) rows.push_back({q.textAt(0), q.integerAt(1), q.integerAt(2), q.integerAt(2)});
    _ranks.add(rows);
    if (rows.size() < std::size_t(chunk)) return;
  }
}

SqliteStore::~SqliteStore() = default;

std::string SqliteStore::describe() const {
  return "SQLite " + _path;
}

SqliteStore::Lease SqliteStore::_reader() {
  std::unique_lock lock(_poolMutex);
  // Waits up to 5 seconds for a lease to end, then gives up, so that a stuck pool becomes an error
  // the caller can answer.
  if (!_returned.wait_for(lock, std::chrono::seconds(5), [this] { return !_idle.empty(); }))
    throw StoreUnavailable("every database connection is busy");
  // The connection returned last goes out first, so under light load the same few are reused with
  // their statements already prepared.
  auto c = std::move(_idle.back());
  _idle.pop_back();
  return Lease(*this, std::move(c));
}

void SqliteStore::addTrack(const TrackRow& row) {
  // Held to the end of the call, because the cached statement belongs to the shared writer. With
  // no BEGIN around it, the insert commits by itself within step().
  std::lock_guard lock(_writeMutex);
  Connection& c = *_writer;
  Query q(c.db, c.statement("INSERT INTO track(received, player_uid, version, language, os, "
                            "manufacturer, event) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  q.integer(1, nowMs()).text(2, row.playerUid).text(3, row.version).text(4, row.language);
  q.text(5, row.os).text(6, row.manufacturer).text(7, row.event);
  q.step();
}

void SqliteStore::putSave(const std::string& player, const std::string& record) {
  std::lock_guard lock(_writeMutex);
  Connection& c = *_writer;
  Query q(c.db, c.statement("INSERT INTO saves(player, record, received) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(player) DO UPDATE SET record = excluded.record, "
                            "received = excluded.received"));
  // One row per player: a second save replaces the record and its time, and the last call to get
  // the lock wins.
  q.text(1, player).text(2, record).integer(3, nowMs());
  q.step();
}

// One entry waiting for the next commit, with its caller waiting for the answer.
struct SqliteStore::Waiting {
  // Both pointers lead to addScore's arguments, which stay valid because that caller cannot return
  // before the batch is done.
  const Entry* entry;
  const std::string* recording;
  std::promise<Ranked> done;
};

Ranked SqliteStore::addScore(const Entry& e, const std::string& recording) {
  Waiting waiting{&e, &recording, {}};
  std::future<Ranked> answer = waiting.done.get_future();
  {
    std::lock_guard lock(_waitingMutex);
    _waiting.push_back(&waiting);
  }
  // Whoever holds the writer commits every entry waiting by then in one transaction, so that
  // a burst shares its syncs to the disk. An entry taken by an earlier holder has its answer
  // by the time its own caller gets the writer.
  {
    std::lock_guard lock(_writeMutex);
    std::vector<Waiting*> batch;
    {
      // Held just for the swap, so new callers can queue while a commit runs. If three arrive
      // during it, the first to get the writer commits all three, and the other two find an empty
      // batch.
      std::lock_guard taken(_waitingMutex);
      batch.swap(_waiting);
    }
    if (!batch.empty()) _commit(batch);
  }
  // Returns the stored entry or rethrows what _commit put into the promise.
  return answer.get();
}

void SqliteStore::_commit(const std::vector<Waiting*>& batch) {
  Connection& c = *_writer;
  try {
    // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here and
    // not halfway through the batch.
    c.exec("BEGIN IMMEDIATE");
    try {
      for (Waiting* w : batch) {
        const Entry& e = *w->entry;
        Query add(c.db, c.statement("INSERT OR IGNORE INTO scores(id, mode, score, name, player, "
                                    "game_time, created) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
        add.text(1, e.id).text(2, e.mode).integer(3, e.score).text(4, e.name).text(5, e.player);
        // A createdMs of 0 means not set, and the present time is stored in its place.
        add.real(6, e.gameTime).integer(7, e.createdMs ? e.createdMs : nowMs());
        add.step();
        // Zero changes mean that the id was there already; the first entry and its recording then
        // stay as they are. This also covers the same id twice in one batch.
        if (sqlite3_changes(c.db) > 0) {
          Query keep(c.db,
                     c.statement("INSERT OR IGNORE INTO recordings(id, bytes) VALUES(?1, ?2)"));
          keep.text(1, e.id).blob(2, *w->recording);
          keep.step();
        }
      }
      c.exec("COMMIT");
    } catch (...) {
      // Called directly and not through exec(), so that a failing rollback cannot throw and hide
      // the first error.
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (...) {
    // The transaction is all or nothing, so one failing entry fails each caller in the batch with
    // the same error.
    for (Waiting* w : batch) w->done.set_exception(std::current_exception());
    return;
  }
  // Answered only now that the whole batch is on the disk.
  try {
    // Once for the whole batch, which is why _find is told below not to do it again.
    _catchUp(c);
  } catch (...) {
    for (Waiting* w : batch) w->done.set_exception(std::current_exception());
    return;
  }
  for (Waiting* w : batch) {
    try {
      // Read back from the table, so a repeated id gets the entry stored first, not the one just
      // sent. A failure here reaches this caller alone.
      auto placed = _find(c, w->entry->id, false);
      if (!placed) throw StoreUnavailable("the entry is not there after its commit");
      w->done.set_value(*placed);
    } catch (...) {
      w->done.set_exception(std::current_exception());
    }
  }
}

std::optional<Ranked> SqliteStore::_find(Connection& c, const std::string& id, bool catchUp) {
  Query q(c.db, c.statement(std::string("SELECT ") + entryColumns + " FROM scores WHERE id = ?1"));
  q.text(1, id);
  // An unknown id is an empty result, not an error.
  if (!q.step()) return std::nullopt;
  Ranked r{0, rowAt(q).entry};
  // Caught up after the entry was read, so the index holds it and everything before it.
  if (catchUp) _catchUp(c);
  r.rank = _ranks.rank(r.entry.mode, r.entry.score);
  return r;
}

std::optional<Ranked> SqliteStore::find(const std::string& id) {
  auto lease = _reader();
  ReadTogether together((*lease).db);
  return _find(*lease, id);
}

std::vector<Ranked> SqliteStore::board(const std::string& mode, int limit,
                                       const std::string& around) {
  auto lease = _reader();
  Connection& c = *lease;
  const std::string select = std::string("SELECT ") + entryColumns + " FROM scores ";
  std::vector<Ranked> out;
  if (around.empty()) {
    // The top of the board: ranks count from the first row.
    Query q(c.db, c.statement(select + "WHERE mode = ?1 ORDER BY score DESC, seq ASC LIMIT ?2"));
    q.text(1, mode).integer(2, limit);
    while (q.step()) {
      Entry e = rowAt(q).entry;
      // Equal scores share a rank and the next lower one skips ahead: scores 500, 400, 400, 300
      // get ranks 1, 2, 2, 4.
      long long rank = (long long)out.size() + 1;
      if (!out.empty() && out.back().entry.score == e.score) rank = out.back().rank;
      out.push_back({rank, std::move(e)});
    }
    return out;
  }
  ReadTogether together(c.db);
  long long score = 0, seq = 0;
  {
    // The mode has to match too, so an id from another mode's board gives an empty list.
    Query at(c.db, c.statement("SELECT score, seq FROM scores WHERE id = ?1 AND mode = ?2"));
    at.text(1, around).text(2, mode);
    if (!at.step()) return out;
    score = at.integerAt(0);
    seq = at.integerAt(1);
  }
  // Caught up after the entry was read, so the index holds it and everything before it.
  _catchUp(c);
  for (const RankIndex::Placed& p : _ranks.around(mode, score, seq, limit)) {
    Query row(c.db, c.statement(select + "WHERE seq = ?1"));
    row.integer(1, p.seq);
    if (!row.step()) throw StoreUnavailable("an indexed entry is not in the database");
    out.push_back({p.rank, rowAt(row).entry});
  }
  return out;
}

std::optional<std::string> SqliteStore::recording(const std::string& id) {
  auto lease = _reader();
  Connection& c = *lease;
  Query q(c.db, c.statement("SELECT bytes FROM recordings WHERE id = ?1"));
  q.text(1, id);
  // No row means no such recording, which stays distinct from a stored recording of zero bytes.
  if (!q.step()) return std::nullopt;
  return q.textAt(0);
}

bool SqliteStore::healthy() {
  try {
    // Borrowing counts as part of the check: if no reader comes free in time, the store reports
    // itself unhealthy.
    auto lease = _reader();
    Connection& c = *lease;
    Query q(c.db, c.statement("SELECT 1"));
    return q.step();
  } catch (const StoreUnavailable&) {
    return false;
  }
}

}  // namespace server
