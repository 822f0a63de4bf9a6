#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Options.hpp"
#include "server/RateLimiter.hpp"

namespace server {

class Store;
class Verifier;
class VerifyPool;

// A request as the handlers see it, whatever carried it.
struct Request {
  std::string method;                             // "GET", "POST", "OPTIONS"
  std::string path;                               // without the query
  std::multimap<std::string, std::string> query;  // decoded
  std::string origin;                             // the Origin header, or ""
  std::string address;                            // the client's address
  std::string body;

  // Reads "a=1&b=two" into `query`, percent-decoding each name and value.
  void parseQuery(std::string_view text);
};

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The service's endpoints, over plain requests and replies (the HTTP front hands them in):
//   POST /api/track/ombrisk        a usage report, kept as a row
//   POST /services/saves/          a record upload, kept as the player's latest
//   POST /api/scores?player=&name= a recording, replayed and entered when it checks out
//   GET  /api/leaderboards/MODE?limit=&around=
//   GET  /api/replays/ID
//   GET  /health
class Service {
 public:
  Service(const Options& options, Store& store, VerifyPool& pool, Verifier& verifier);

  Reply handle(const Request& request);

 private:
  Reply _route(const Request& request);
  Reply _track(const Request& request);
  Reply _save(const Request& request);
  Reply _submit(const Request& request);
  Reply _board(const Request& request, const std::string& mode);
  Reply _replay(const std::string& id);
  Reply _health();
  bool _limited(RateLimiter& limiter, const std::string& key, Reply& reply);

  const Options& _options;
  Store& _store;
  VerifyPool& _pool;
  Verifier& _verifier;
  RateLimiter _addressWrites, _addressReads, _player;
};

}  // namespace server
