#pragma once

#include <string>
#include <vector>

namespace platform {

// Other processes and this one's own use of the machine, where the system has them.
struct Process {
  // Whether this system lets a program start a copy of itself (a desktop does).
  static bool canStartSelf();
  // Starts this program again with `arguments`, in a process of its own; the arguments go as
  // they are, never through a shell. False where a program cannot start another (a phone, a
  // browser) or the start failed.
  static bool startSelf(const std::vector<std::string>& arguments);
  // Waits for the copies started above that have ended, so none lingers as a zombie; returns how
  // many still run.
  static int reapStarted();
  // The most memory this process has held at once, in megabytes; 0 where the system cannot say.
  static double peakResidentMegabytes();
};

}  // namespace platform
