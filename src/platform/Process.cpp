/*
 * Launches copies of the running program and keeps their process ids in one list for the whole
 * process, from which a later reap drops those that have ended; it also reads peak memory. Without
 * spawn support, launching and reaping do nothing.
 */
#include "platform/Process.hpp"

#include <sys/resource.h>

#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define OMBRISK_SPAWN 1
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace platform {

namespace {
#ifdef OMBRISK_SPAWN
std::vector<pid_t>& started() {
  static std::vector<pid_t> children;
  return children;
}
#endif
}  // namespace

bool Process::canStartSelf() {
#ifdef OMBRISK_SPAWN
  return true;
#else
  return false;
#endif
}

bool Process::startSelf(const std::vector<std::string>& arguments) {
#ifdef OMBRISK_SPAWN
  std::string self = "/proc/self/exe";
  // argv holds mutable pointers into these strings, so they must stay unchanged until the spawn
  // call returns.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{self.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  started().push_back(child);
  return true;
#else
  (void)arguments;
  return false;
#endif
}

int Process::reapStarted() {
#ifdef OMBRISK_SPAWN
  // With WNOHANG, 0 means still running; a pid (just reaped) or -1 (error) drops the entry.
  std::erase_if(started(), [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
  return int(started().size());
#else
  return 0;
#endif
}

double Process::peakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace platform
