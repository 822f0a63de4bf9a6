// ombrisk-server: the score service. See the README's "Score service" section.
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "server/HttpFront.hpp"
#include "server/Log.hpp"
#include "server/Options.hpp"
#include "server/ProcessVerifier.hpp"
#include "server/Service.hpp"
#include "server/Store.hpp"
#include "server/Text.hpp"
#include "server/VerifyPool.hpp"
#include "server/WorldVerifier.hpp"

namespace {

// A folder of our own under TMPDIR for the replays' throw-away files.
std::string scratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrisk-server-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace server;
  std::string error;
  auto options = Options::parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    if (error.empty()) {
      std::fputs(Options::usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "ombrisk-server: %s\n%s", error.c_str(), Options::usage().c_str());
    return 2;
  }
  // Each replay makes and drops a world's large buffers, many times a second on each worker: they
  // stay in the heap for the next replay instead of going back to the system each time, which
  // also stops the other workers' cores to flush their address caches.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // The signals that end the service are taken by one thread; a peer that hangs up is no signal.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Store> store;
  try {
    store = Store::open(options->db, options->dbConnections);
  } catch (const StoreUnavailable& e) {
    std::fprintf(stderr, "ombrisk-server: %s\n", forLog(e.what()).c_str());
    return 1;
  }
  // The world replays in this process, unless a program is named to replay with.
  std::unique_ptr<Verifier> verifier;
  std::string scratch;
  if (options->verifier.empty() || options->verifier == "world") {
    verifier = std::make_unique<WorldVerifier>();
  } else {
    std::string program =
        options->verifier == "ombrisk" ? ProcessVerifier::besideSelf("ombrisk") : options->verifier;
    if (program.empty() || !std::filesystem::exists(program)) {
      std::fprintf(stderr, "ombrisk-server: no program %s to replay with\n",
                   options->verifier.c_str());
      return 1;
    }
    scratch = scratchFolder();
    if (scratch.empty()) {
      std::fprintf(stderr, "ombrisk-server: cannot make a temporary folder\n");
      return 1;
    }
    verifier = std::make_unique<ProcessVerifier>(program, scratch, options->limits.verifySeconds);
  }
  int exitCode = 0;
  {
    VerifyPool pool(options->workers, options->verifyQueue);
    Service service(*options, *store, pool, *verifier);
    HttpFront front(service, *options);
    if (!options->tlsCert.empty() && !front.useTls(options->tlsCert, options->tlsKey, error)) {
      std::fprintf(stderr, "ombrisk-server: %s\n", error.c_str());
      return 1;
    }
    int port = front.bindTo(options->host, options->port);
    if (port < 0) {
      std::fprintf(stderr, "ombrisk-server: cannot listen on %s:%d\n", options->host.c_str(),
                   options->port);
      return 1;
    }
    std::string scheme = options->tlsCert.empty() ? "http" : "https";
    std::string host =
        options->host.find(':') != std::string::npos ? "[" + options->host + "]" : options->host;
    // Tests and scripts read the port from this line.
    std::printf("ombrisk-server: listening on %s://%s:%d\n", scheme.c_str(), host.c_str(), port);
    std::fflush(stdout);
    logLine("storing in " + store->describe() + "; " + verifier->describe() + " with " +
            std::to_string(pool.workers()) + " workers");
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&ending, &signal);
      logLine("stopping on signal " + std::to_string(signal));
      front.stop();
    });
    if (!front.serve()) exitCode = 1;
    // serve() ends on a signal, or on a failure: then the waiter is woken by a signal of our own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  }
  std::error_code ec;
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
  return exitCode;
}
