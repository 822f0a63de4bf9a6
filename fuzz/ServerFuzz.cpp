// The score service's request handlers (usage reports, record uploads, score submissions with
// their recordings, board and replay queries) on a throw-away SQLite file, with a verifier that
// accepts whatever the reader passes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/Options.hpp"
#include "server/Service.hpp"
#include "server/SqliteStore.hpp"
#include "server/Verifier.hpp"
#include "server/VerifyPool.hpp"

namespace {

class AcceptAll : public server::Verifier {
 public:
  server::Verdict verify(std::string_view, const server::Summary&) override {
    return {server::Verdict::Outcome::Match, {}, {}};
  }
  std::string describe() const override { return "accepts all"; }
};

struct Fixture {
  Fixture() {
    std::string dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    path = dir + "/ombrisk-server-fuzz-" + std::to_string(getpid()) + ".sqlite";
    options.addressWrites = options.addressReads = options.player = {};
    store = std::make_unique<server::SqliteStore>(path, 1);
    service = std::make_unique<server::Service>(options, *store, pool, verifier);
  }
  ~Fixture() {
    service.reset();
    store.reset();
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path + end);
  }
  std::string path;
  server::Options options;
  AcceptAll verifier;
  server::VerifyPool pool{1, 4};
  std::unique_ptr<server::SqliteStore> store;
  std::unique_ptr<server::Service> service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size < 1) return 0;
  static const char* paths[] = {"/api/track/ombrisk", "/services/saves/", "/api/scores",
                                "/api/leaderboards/", "/api/replays/",    "/health"};
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The first byte picks the endpoint and the method; the query ends at the first NUL byte.
  server::Request r;
  r.method = (data[0] & 0x80) ? "GET" : (data[0] & 0x40) ? "OPTIONS" : "POST";
  r.path = paths[(data[0] & 0x3F) % 6];
  r.address = "127.0.0.1";
  auto nul = rest.find('\0');
  std::string query = rest.substr(0, nul);
  r.body = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  if (r.path.back() == '/' && r.path != "/services/saves/") {
    auto q = query.find('?');
    r.path += query.substr(0, q);
    query = q == std::string::npos ? std::string() : query.substr(q + 1);
  }
  r.parseQuery(query);
  server::Reply reply = fixture.service->handle(r);
  if (reply.status < 200 || reply.status > 599) std::abort();
  return 0;
}
