/*
 * Starts and watches child processes on desktop builds, and reads this process's own timings and
 * memory use from the system. The ids of started children go into one static list, which running()
 * and reapStarted() both poll and prune, so a child reaped by one is unknown to the other
 * afterwards. The list has no lock, so calls that use it must not overlap. Where spawning is
 * compiled out, those calls answer false or 0.
 */
#include "platform/Process.hpp"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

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
  // The pointers in argv aim into `path` and `copies`, so neither may change until posix_spawn has
  // returned.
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
  // With WNOHANG, 0 means the child has not ended yet. Any other answer means it was just reaped
  // or cannot be waited for, so its id is dropped: the system may give it to another process.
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

double Process::millisecondsSinceStart() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The 22nd field of /proc/self/stat is the start in clock ticks after boot; the fields begin
  // again after the command's name, which may hold spaces and parentheses.
  std::ifstream in("/proc/self/stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // The text after the name begins at field 3, so the count does too. At 100 ticks a second, a
  // start of 5000 ticks is 50 s after boot; read at 50.25 s, that gives 250 ms.
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i < 22) continue;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - std::stod(field) / ticks) * 1000.0;
  }
  return -1;
#else
  return -1;
#endif
}

double Process::threadMilliseconds() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#endif
  return -1;
}

double Process::peakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace platform
