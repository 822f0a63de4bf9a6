/*
 * Turns requests into replies for the game's reports, saves, scores, leaderboards and recordings.
 * handle() wraps _route(), which picks a handler by path and method; handlers check sizes and
 * fields before they touch the store, and return refusals as JSON errors. A submitted recording
 * takes the longest path: rate limits, a pool job that reads and replays it, then the store, which
 * gives its rank. The three rate limiters are the state that requests share here.
 */
#include "server/Service.hpp"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "server/Log.hpp"
#include "server/Store.hpp"
#include "server/Submission.hpp"
#include "server/Text.hpp"
#include "server/Verifier.hpp"
#include "server/VerifyPool.hpp"

namespace server {

namespace {

using json = nlohmann::json;

// Bytes that aren't valid UTF-8 are replaced in the output; the default handler would throw on
// them.
std::string dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

Reply answer(int status, const json& body) {
  Reply r;
  r.status = status;
  r.body = dump(body);
  return r;
}

Reply refused(int status, const std::string& reason) {
  return answer(status, {{"error", reason}});
}

Reply busy(int status, int retryAfter, const std::string& reason) {
  Reply r = refused(status, reason);
  r.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return r;
}

// Lengths are in bytes, both ends included.
bool allOf(std::string_view text, std::size_t least, std::size_t most, bool (*ok)(char)) {
  return text.size() >= least && text.size() <= most && std::all_of(text.begin(), text.end(), ok);
}
bool idChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool nameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
         c == '_' || c == ':' || c == '.';
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Null means the parameter is absent, which callers can tell from one given empty.
const std::string* param(const Request& r, const std::string& key) {
  auto it = r.query.find(key);
  return it == r.query.end() ? nullptr : &it->second;
}

// Nesting deeper than the record reader takes is refused before any parser sees it.
bool shallow(std::string_view text, int deepest) {
  // Counts open brackets outside strings, so "[[" inside a quoted value adds nothing. It only
  // bounds the depth; whether the text is JSON is left to the parser.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// A form value as it came, or decoded when a client percent-encoded it (a value sent as it is
// keeps its spaces; an encoded one has none).
std::string formValue(std::string_view raw) {
  bool encoded = raw.find('%') != std::string_view::npos && raw.find(' ') == std::string_view::npos;
  return encoded ? percentDecoded(raw) : std::string(raw);
}

json entryJson(const Ranked& r) {
  return {{"rank", r.rank},
          {"score", r.entry.score},
          {"name", r.entry.name},
          {"time", r.entry.gameTime},
          {"date", isoDate(r.entry.createdMs)},
          {"id", r.entry.id}};
}

// Wall-clock time, because it becomes an entry's date; a steady clock has no calendar meaning.
long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// "a=1&&b" gives a → "1" and b → "": empty pairs are skipped and a name without "=" gets an empty
// value. Splitting comes before decoding, so an encoded "&" or "=" stays part of its value.
void Request::parseQuery(std::string_view text) {
  while (!text.empty()) {
    auto amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string key = percentDecoded(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : percentDecoded(pair.substr(eq + 1));
    query.emplace(std::move(key), std::move(value));
  }
}

Service::Service(const Options& options, Store& store, VerifyPool& pool, Verifier& verifier)
    : _options(options),
      _store(store),
      _pool(pool),
      _verifier(verifier),
      _addressWrites(options.addressWrites),
      _addressReads(options.addressReads),
      _player(options.player) {}

// Only StoreUnavailable is turned into a reply here; other exceptions pass through. The
// cross-origin headers are added afterwards, so that error replies carry them too and a browser
// lets the page read them.
Reply Service::handle(const Request& request) {
  Reply reply;
  try {
    reply = _route(request);
  } catch (const StoreUnavailable& e) {
    logLine("database unavailable: " + forLog(e.what()));
    reply = busy(503, 5, "the database is unavailable just now");
  }
  bool allowed = !request.origin.empty() &&
                 std::any_of(_options.corsOrigins.begin(), _options.corsOrigins.end(),
                             [&](const std::string& o) { return o == "*" || o == request.origin; });
  if (allowed) {
    // The request's own origin is echoed even when "*" allowed it, so Vary tells caches that the
    // reply depends on it.
    reply.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
    reply.headers.emplace_back("Vary", "Origin");
    // Without this a page's script could not see the wait time of a 429 or 503.
    reply.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  }
  return reply;
}

Reply Service::_route(const Request& r) {
  const std::string& p = r.path;
  // Preflight requests are answered for any path, before the rate limits. A 204 has no body, hence
  // no content type.
  if (r.method == "OPTIONS") {
    Reply reply;
    reply.status = 204;
    reply.contentType.clear();
    reply.headers = {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                     {"Access-Control-Allow-Headers", "Content-Type"},
                     {"Access-Control-Max-Age", "600"}};
    return reply;
  }
  bool post = r.method == "POST", get = r.method == "GET";
  const std::string boards = "/api/leaderboards/", replays = "/api/replays/";
  if (p == "/api/track/ombrisk") return post ? _track(r) : refused(405, "POST only");
  if (p == "/services/saves/" || p == "/services/saves")
    return post ? _save(r) : refused(405, "POST only");
  if (p == "/api/scores") return post ? _submit(r) : refused(405, "POST only");
  if (p == "/health") return get ? _health() : refused(405, "GET only");
  bool board = p.rfind(boards, 0) == 0, replay = p.rfind(replays, 0) == 0;
  if (board || replay) {
    if (!get) return refused(405, "GET only");
    // Reads are limited here for both endpoints, while the POST handlers apply their own limit.
    // /health is not limited.
    Reply limited;
    if (_limited(_addressReads, r.address, limited)) return limited;
    return board ? _board(r, p.substr(boards.size())) : _replay(p.substr(replays.size()));
  }
  return refused(404, "no such endpoint");
}

// True means the request is refused and `reply` is filled in; the caller returns it at once.
bool Service::_limited(RateLimiter& limiter, const std::string& key, Reply& reply) {
  int retryAfter = 1;
  if (limiter.take(key, retryAfter)) return false;
  reply = busy(429, retryAfter, "too many requests; try again later");
  return true;
}

Reply Service::_track(const Request& r) {
  Reply limited;
  if (_limited(_addressWrites, r.address, limited)) return limited;
  if (r.body.size() > _options.limits.trackBytes) return refused(413, "report too large");
  // The game sends the six fields in this order with their values as they are, unescaped:
  // a value ends where the next field's name begins.
  static const char* fields[] = {"player_uid", "version",      "language",
                                 "os",         "manufacturer", "event"};
  std::string_view body = r.body;
  std::string values[6];
  std::string start = std::string(fields[0]) + "=";
  if (body.rfind(start, 0) != 0) return refused(400, "not a usage report");
  std::size_t at = start.size();
  for (int i = 0; i < 6; ++i) {
    std::size_t end = body.size();
    if (i < 5) {
      // A plain "&" may be part of a value: in "version=1&2&language=en" the version is "1&2",
      // because only "&language=" ends it. A missing or misplaced field refuses the whole report.
      end = body.find("&" + std::string(fields[i + 1]) + "=", at);
      if (end == std::string_view::npos) return refused(400, "not a usage report");
    }
    values[i] = cleanName(formValue(body.substr(at, end - at)), 200);
    // The 2 stands for the "&" before the next name and the "=" after it.
    if (i < 5) at = end + 2 + std::string_view(fields[i + 1]).size();
  }
  if (!allOf(values[0], 1, 20, digit)) return refused(400, "player_uid is not a number");
  _store.addTrack({values[0], values[1], values[2], values[3], values[4], values[5]});
  return answer(200, {{"ok", true}});
}

Reply Service::_save(const Request& r) {
  Reply limited;
  if (_limited(_addressWrites, r.address, limited)) return limited;
  if (r.body.size() > _options.limits.formBytes) return refused(413, "record too large");
  std::string_view body = r.body;
  if (body.rfind("datas=", 0) != 0) return refused(400, "no datas= field");
  body.remove_prefix(6);
  // The record comes as it is, or percent-encoded as form clients send it.
  std::string text(body);
  // A "%" may be ordinary text within a record, so decoding is tried only when the text isn't
  // acceptable JSON already. The depth check runs first to keep deep nesting from the parser.
  if (text.find('%') != std::string::npos && (!shallow(text, 64) || !json::accept(text)))
    text = percentDecoded(text);
  // Checked again because decoding can bring out brackets that were hidden as %5B or %7B.
  if (!isPlainText(text) || !shallow(text, 64))
    return refused(400, "the record is not a JSON object");
  // With exceptions off, a syntax error gives a discarded value, which fails is_object().
  json record = json::parse(text, nullptr, false);
  if (!record.is_object()) return refused(400, "the record is not a JSON object");
  std::string player;
  auto uid = record.find("playerUID");
  // Accepts the id as a non-negative integer or a string of digits. A negative or fractional
  // number leaves `player` empty and is refused below.
  if (uid != record.end() && uid->is_number_unsigned())
    player = std::to_string(uid->get<unsigned long long>());
  if (uid != record.end() && uid->is_string()) player = uid->get<std::string>();
  if (!allOf(player, 1, 20, digit)) return refused(400, "the record has no playerUID");
  // The text itself is stored, not the parsed value written out again, so its formatting is kept.
  _store.putSave(player, text);
  return answer(200, {{"ok", true}});
}

Reply Service::_submit(const Request& r) {
  Reply limited;
  if (_limited(_addressWrites, r.address, limited)) return limited;
  const std::string* player = param(r, "player");
  if (!player || !allOf(*player, 1, 64, nameChar))
    return refused(400, "player= must be 1 to 64 letters, digits or -_:.");
  // Limited only after the check above, so that the limiter's keys are at most 64 characters. The
  // address limit has been charged by then, whichever player is named.
  if (_limited(_player, *player, limited)) return limited;
  const std::string* given = param(r, "name");
  std::string name = cleanName(given ? *given : "", _options.limits.nameLength);
  if (name.empty()) name = "Anonymous";
  if (r.body.size() > _options.limits.bodyBytes) return refused(413, "recording too large");
  if (r.body.empty()) return refused(400, "no recording in the body");

  const Limits& limits = _options.limits;
  // Reading and replaying both run in the pool, so their load is bounded by it. An unreadable
  // recording ends the job as Bad before the verifier starts.
  auto job = _pool.submit([&r, &limits, this] {
    Verdict v;
    std::string error;
    auto summary = Submission::read(r.body, limits, error);
    if (!summary) {
      v.outcome = Verdict::Outcome::Bad;
      v.reason = error;
      return v;
    }
    // A file entered before is not replayed again.
    if (_store.find(summary->fileId)) {
      v.outcome = Verdict::Outcome::Match;
      // Setting the id here also spares the entryId() call below.
      summary->id = summary->fileId;
    } else {
      v = _verifier.verify(r.body, *summary);
    }
    v.summary = *summary;
    return v;
  });
  // No job means that the pool didn't take the work; the client is told to come back instead of
  // waiting.
  if (!job) return busy(503, 2, "every replay worker is busy; try again later");
  // The job borrows the request, so it is waited for whatever happens.
  Verdict v = job->get();
  switch (v.outcome) {
    case Verdict::Outcome::Bad:
      logLine("refused a recording from " + forLog(r.address) + ": " + forLog(v.reason));
      return answer(400, {{"verified", false}, {"reason", v.reason}});
    case Verdict::Outcome::Differ:
      logLine("a recording from " + forLog(r.address) + " did not replay: " + forLog(v.reason));
      return answer(422, {{"verified", false}, {"reason", v.reason}});
    // A failure to verify says nothing against the recording, so the client gets 503 and may
    // retry, unlike the 400 and 422 above.
    case Verdict::Outcome::Failed:
      logLine("could not verify a recording: " + forLog(v.reason));
      return busy(503, 5, v.reason);
    case Verdict::Outcome::Match:
      break;
  }
  // Packing the game again for its id is left out of the replay workers' time: it runs only for
  // games that replayed to their results, as often as the workers let them through.
  if (v.summary.id.empty()) v.summary.id = Submission::entryId(r.body);
  if (v.summary.id.empty()) return busy(503, 5, "the recording could not be read again");
  Entry e{v.summary.id, v.summary.mode,     v.summary.score, name,
          *player,      v.summary.gameTime, nowMs()};
  Ranked placed = _store.addScore(e, r.body);
  // Built from the entry the store returned, not from `e`, so the reply matches what the store
  // reports.
  json j = {{"verified", true},
            {"mode", placed.entry.mode},
            {"score", placed.entry.score},
            {"rank", placed.rank},
            {"id", placed.entry.id}};
  return answer(200, j);
}

Reply Service::_board(const Request& r, const std::string& mode) {
  if (!allOf(mode, 1, 32, nameChar)) return refused(400, "bad mode");
  int limit = 20;
  if (const std::string* l = param(r, "limit")) {
    // Six digits at most keep std::stoi within range. 0 becomes 1, and 999999 is cut to the board
    // limit.
    if (!allOf(*l, 1, 6, digit)) return refused(400, "limit= must be a number");
    limit = std::clamp(std::stoi(*l), 1, _options.limits.boardLimit);
  }
  std::string around;
  if (const std::string* a = param(r, "around")) {
    // An empty `around` means that none was asked for, so an empty parameter is refused instead of
    // being taken for that.
    if (!allOf(*a, 64, 64, idChar)) return refused(400, "around= must be an entry id");
    around = *a;
  }
  json list = json::array();
  for (const Ranked& row : _store.board(mode, limit, around)) list.push_back(entryJson(row));
  return answer(200, list);
}

Reply Service::_replay(const std::string& id) {
  // Only 64 lowercase hex digits get through, so the part used in the file name below holds no
  // quotes or line breaks. A malformed id gets the same 404 as an unknown one.
  if (!allOf(id, 64, 64, idChar)) return refused(404, "no such recording");
  auto bytes = _store.recording(id);
  if (!bytes) return refused(404, "no such recording");
  Reply reply;
  reply.contentType = "application/octet-stream";
  reply.body = std::move(*bytes);
  reply.headers.emplace_back("Content-Disposition",
                             "attachment; filename=\"" + id.substr(0, 16) + ".ombrisk-replay\"");
  return reply;
}

Reply Service::_health() {
  bool db = _store.healthy();
  json j = {
      {"ok", db}, {"database", db}, {"verifying", _pool.load()}, {"workers", _pool.workers()}};
  // The status follows the database, so a monitor can judge by it without reading the body.
  Reply reply = answer(db ? 200 : 503, j);
  if (!db) reply.headers.emplace_back("Retry-After", "5");
  return reply;
}

}  // namespace server
