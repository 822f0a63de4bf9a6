#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// What the service accepts from outside; every one of these holds before any work is done.
struct Limits {
  std::size_t bodyBytes = 4u << 20;    // a submitted recording (413 above)
  std::size_t formBytes = 4u << 20;    // a record upload (the record's own file limit)
  std::size_t trackBytes = 8u << 10;   // a usage report
  std::size_t plainBytes = 16u << 20;  // a recording's unpacked body
  std::uint64_t frames = 3'000'000;    // frames in one recording
  double gameSeconds = 3 * 3600;       // game time a recording may claim or take to replay
  double verifySeconds = 30;           // one verification, after which it is abandoned
  std::size_t nameLength = 24;         // code points of a shown name
  int boardLimit = 100;                // largest `limit` of a board listing
  int requestSeconds = 10;             // to receive a whole request (headers and body)
  int readSeconds = 5;                 // of silence while a request is received
  int writeSeconds = 5;                // for the client to take the answer
  int keepAliveSeconds = 5;            // of idle time on a kept connection
};

// A token bucket's settings: `perSecond` tokens come back each second, up to `burst`. A rate of
// 0 turns the limit off.
struct Rate {
  double perSecond = 0;
  double burst = 0;
};

struct Options {
  std::string db;  // "sqlite:PATH" or "postgresql://..."
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string tlsCert, tlsKey;
  int workers = 0;      // replays at once; 0: one per core
  int verifyQueue = 0;  // submissions waiting for a worker; 0: four per worker
  int httpThreads = 256;
  int dbConnections = 0;  // database connections at once; 0: as many as HTTP threads, at most 64
  // What replays a recording: "world" (or empty), the world in this process; "ombrisk", the game
  // binary beside this one, headless; any other path, that program with the game's arguments.
  std::string verifier;
  std::vector<std::string> corsOrigins;
  // Proxies in front of the service whose X-Forwarded-For names the client (addresses as
  // written by canonicalAddress); with none, every request counts against its socket's address.
  std::vector<std::string> trustedProxies;
  Rate addressWrites{2, 30};  // POSTs per client address
  Rate addressReads{200, 400};
  Rate player{0.5, 10};  // score submissions per player id
  Limits limits;

  // The options of a command line; nullopt with `error` set when one is wrong (and for --help,
  // with an empty error).
  static std::optional<Options> parse(const std::vector<std::string>& args, std::string& error);
  static std::string usage();
  // sqlite:<data folder>/ombrisk-server/scores.sqlite, the data folder being $XDG_DATA_HOME or
  // ~/.local/share; empty when neither is known.
  static std::string defaultDb();
};

}  // namespace server
