/*
 * Turns the command line into an Options value, or into an error text when an argument is wrong.
 * The loop in parse takes arguments as name and value pairs, and small parsers check syntax and
 * range, writing their results only on success. Defaults that depend on other settings are filled
 * in after the loop, so the order of the options does not affect them. A repeated option replaces
 * its earlier value, except for origins and proxies, which accumulate.
 */
#include "server/Options.hpp"

#include <charconv>
#include <cstdlib>
#include <thread>

#include "server/Forwarded.hpp"

namespace server {

namespace {

bool number(const std::string& text, double& out, double least, double most) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // An empty text would otherwise read as 0, and "2x" stops at the x. The negated range test also
  // turns down NaN, which fails every comparison.
  if (text.empty() || *end != '\0' || !(v >= least && v <= most)) return false;
  out = v;
  return true;
}

bool integer(const std::string& text, int& out, int least, int most) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number too large for int sets ec, and trailing characters leave end short of the text's end.
  if (ec != std::errc() || end != text.data() + text.size() || v < least || v > most) return false;
  out = v;
  return true;
}

// "R/B": R tokens a second, bursts of B; "0" turns the limit off.
bool rate(const std::string& text, Rate& out) {
  // Only this exact text turns the limit off: "0/5" fails because the rate must be at least 0.001.
  if (text == "0") {
    out = {};
    return true;
  }
  auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  Rate r;
  if (!number(text.substr(0, slash), r.perSecond, 0.001, 1e6) ||
      !number(text.substr(slash + 1), r.burst, 1, 1e6))
    return false;
  out = r;
  return true;
}

bool listen(const std::string& text, std::string& host, int& port) {
  // The last colon separates the port, so "[::1]:8080" gives "[::1]" and 8080; the brackets are
  // then stripped, leaving "::1".
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string h = text.substr(0, colon);
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (!integer(text.substr(colon + 1), port, 0, 65535)) return false;
  host = h;
  return true;
}

}  // namespace

std::string Options::usage() {
  return "usage: ombrisk-server [--db sqlite:PATH | --db postgresql://...] [--listen HOST:PORT]\n"
         "       [--tls-cert FILE --tls-key FILE] [--workers N] [--verify-queue N]\n"
         "       [--http-threads N] [--db-connections N] [--verifier PROGRAM] [--cors-origin "
         "ORIGIN]...\n"
         "       [--trusted-proxy ADDRESS]...\n"
         "       [--rate-address R/B] [--rate-reads R/B] [--rate-player R/B]\n"
         "       [--max-game-time SECONDS] [--verify-timeout SECONDS] [--request-timeout "
         "SECONDS]\n";
}

std::string Options::defaultDb() {
  std::string data;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return "sqlite:" + data + "/ombrisk-server/scores.sqlite";
}

std::optional<Options> Options::parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      error.clear();
      return std::nullopt;
    }
    // Checked before the name is recognised, so a last argument without leading dashes is reported
    // as unknown, any other as lacking its value.
    if (i + 1 >= args.size()) {
      error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
      return std::nullopt;
    }
    // Steps past the value, which is taken as it stands even if it begins with dashes.
    const std::string& v = args[++i];
    double seconds = 0;
    bool ok = true;
    if (a == "--db") {
      ok = v.rfind("sqlite:", 0) == 0 || v.rfind("postgresql://", 0) == 0 ||
           v.rfind("postgres://", 0) == 0;
      o.db = v;
    } else if (a == "--listen") {
      ok = listen(v, o.host, o.port);
    } else if (a == "--tls-cert") {
      o.tlsCert = v;
    } else if (a == "--tls-key") {
      o.tlsKey = v;
    } else if (a == "--workers") {
      ok = integer(v, o.workers, 1, 1024);
    } else if (a == "--verify-queue") {
      ok = integer(v, o.verifyQueue, 1, 100000);
    } else if (a == "--http-threads") {
      ok = integer(v, o.httpThreads, 2, 4096);
    } else if (a == "--db-connections") {
      ok = integer(v, o.dbConnections, 1, 1024);
    } else if (a == "--verifier") {
      o.verifier = v;
    } else if (a == "--cors-origin") {
      o.corsOrigins.push_back(v);
    } else if (a == "--trusted-proxy") {
      auto address = canonicalAddress(v);
      ok = address.has_value();
      if (ok) o.trustedProxies.push_back(*address);
    } else if (a == "--rate-address") {
      ok = rate(v, o.addressWrites);
    } else if (a == "--rate-reads") {
      ok = rate(v, o.addressReads);
    } else if (a == "--rate-player") {
      ok = rate(v, o.player);
    } else if (a == "--max-game-time") {
      ok = number(v, o.limits.gameSeconds, 1, 86400);
    } else if (a == "--verify-timeout") {
      ok = number(v, o.limits.verifySeconds, 0.1, 3600);
    } else if (a == "--request-timeout") {
      ok = number(v, seconds, 1, 3600);
      // Fractions are cut off, so 2.9 becomes 2; the minimum of 1 keeps the result above zero.
      o.limits.requestSeconds = int(seconds);
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value for " + a + ": " + v;
      return std::nullopt;
    }
  }
  if (o.tlsCert.empty() != o.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  if (o.db.empty()) o.db = defaultDb();
  if (o.db.empty()) {
    error = "no data folder (neither XDG_DATA_HOME nor HOME is set): give --db";
    return std::nullopt;
  }
  // hardware_concurrency may return 0 when the count is not known, hence the floor of one.
  if (o.workers == 0) o.workers = int(std::max(1u, std::thread::hardware_concurrency()));
  // Needs workers settled first: 8 workers give a queue of 32.
  if (o.verifyQueue == 0) o.verifyQueue = 4 * o.workers;
  if (o.dbConnections == 0) o.dbConnections = std::min(64, o.httpThreads);
  return o;
}

}  // namespace server
