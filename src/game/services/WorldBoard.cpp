/*
 * Talks to a score service over HTTP: sends recordings up, and fetches ranked lists and single
 * recordings. Each call builds a request, hands it to the client and returns; the answer reaches
 * the caller's `done` while update() or finish() drives the client. JSON answers are checked field
 * by field before they become Submitted or Entry values. With an empty service address the three
 * calls do nothing.
 */
#include "game/services/WorldBoard.hpp"

#include <nlohmann/json.hpp>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk::services {

namespace {

using json = nlohmann::json;

// A board's answer: up to 100 short entries.
constexpr std::size_t largestBoard = 256u << 10;

// A body that does not parse becomes a null value, so one is_object() or is_array() test in the
// caller covers both bad JSON and a wrong shape.
json parsed(const std::string& body) {
  auto j = platform::parseJson(body, nullptr);
  return j ? *j : json();
}

}  // namespace

WorldBoard::WorldBoard(std::string service, long timeoutMs)
    : _service(std::move(service)),
      _timeoutMs(timeoutMs),
      _http(platform::HttpClient::Limits{2, 8, largestRecording}) {}

void WorldBoard::submit(const std::string& recording, const std::string& player,
                        const std::string& name, std::function<void(const Submitted&)> done) {
  // `done` is not called when nothing is sent.
  if (!enabled() || recording.size() > largestRecording) return;
  platform::HttpClient::Request request;
  request.method = "POST";
  // The body holds the recording alone, so player and name travel in the query, encoded so that a
  // space or & in a name does not break it up.
  request.url = _service + "/api/scores?" +
                platform::HttpClient::encodeForm({{"player", player}, {"name", name}});
  request.body = recording;
  request.contentType = "application/octet-stream";
  request.timeoutMs = _timeoutMs;
  request.maxAnswerBytes = 16u << 10;
  _http.send(request, [done = std::move(done)](const platform::HttpClient::Response& answer) {
    Submitted s;
    s.status = answer.status;
    json j = parsed(answer.body);
    if (j.is_object()) {
      // Both are needed: the flag in an answer of another status does not count.
      s.verified = answer.status == 200 && j.value("verified", false);
      if (j.contains("rank") && j["rank"].is_number_integer()) s.rank = j["rank"].get<long long>();
      if (j.contains("id") && j["id"].is_string()) s.id = j["id"].get<std::string>();
      // "error" is read last, so it wins when an answer has both texts.
      for (const char* key : {"reason", "error"})
        if (j.contains(key) && j[key].is_string()) s.reason = j[key].get<std::string>();
    }
    // An unverified result thus has a reason: a lost connection, with no JSON to read, gives the
    // client's error text or "no answer".
    if (!s.verified && s.reason.empty())
      s.reason = answer.error.empty() ? "no answer" : answer.error;
    if (done) done(s);
  });
}

void WorldBoard::board(const std::string& mode, int limit, const std::string& around,
                       std::function<void(bool, const std::vector<Entry>&)> done) {
  if (!enabled()) return;
  platform::HttpClient::Request request;
  request.url = _service + "/api/leaderboards/" + mode + "?limit=" + std::to_string(limit);
  if (!around.empty()) request.url += "&around=" + around;
  request.timeoutMs = _timeoutMs;
  request.maxAnswerBytes = largestBoard;
  _http.send(request, [done = std::move(done)](const platform::HttpClient::Response& answer) {
    // A true first argument with an empty list can mean an empty board or a body that is not a
    // JSON array.
    if (done) done(answer.ok, answer.ok ? parseBoard(answer.body) : std::vector<Entry>{});
  });
}

void WorldBoard::recording(const std::string& id,
                           std::function<void(bool, const std::string&)> done) {
  if (!enabled()) return;
  platform::HttpClient::Request request;
  request.url = _service + "/api/replays/" + id;
  request.timeoutMs = _timeoutMs;
  request.maxAnswerBytes = largestRecording;
  _http.send(request, [done = std::move(done)](const platform::HttpClient::Response& answer) {
    // The body is passed on after a failure too, so the receiver has to test the flag before using
    // it as a recording.
    if (done) done(answer.ok, answer.body);
  });
}

std::vector<WorldBoard::Entry> WorldBoard::parseBoard(const std::string& body) {
  std::vector<Entry> entries;
  json list = parsed(body);
  if (!list.is_array()) return entries;
  for (const json& e : list) {
    if (!e.is_object()) continue;
    // at() throws on a missing key and get() on a wrong type. The entry is pushed last, so a
    // half-read one is dropped and the loop goes on with the next.
    try {
      Entry entry;
      entry.rank = e.at("rank").get<long long>();
      entry.score = e.at("score").get<long long>();
      entry.name = e.at("name").get<std::string>();
      entry.time = e.at("time").get<double>();
      entry.date = e.at("date").get<std::string>();
      entry.id = e.at("id").get<std::string>();
      entries.push_back(std::move(entry));
    } catch (const json::exception&) {
      continue;
    }
  }
  return entries;
}

}  // namespace zandrel::ombrisk::services
