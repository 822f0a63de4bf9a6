#include "platform/Process.hpp"

#include <sys/resource.h>

#include <algorithm>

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

int Process::start(const std::filesystem::path& program,
                   const std::vector<std::string>& arguments) {
#ifdef OMBRISK_SPAWN
  std::string path = program.empty() ? std::string("/proc/self/exe") : program.string();
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv{path.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
  started().push_back(child);
  return int(child);
#else
  (void)program;
  (void)arguments;
  return 0;
#endif
}

bool Process::running(int id) {
#ifdef OMBRISK_SPAWN
  auto it = std::find(started().begin(), started().end(), pid_t(id));
  if (it == started().end()) return false;
  if (waitpid(*it, nullptr, WNOHANG) == 0) return true;
  started().erase(it);
  return false;
#else
  (void)id;
  return false;
#endif
}

int Process::reapStarted() {
#ifdef OMBRISK_SPAWN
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
