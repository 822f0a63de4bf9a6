#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Other processes and this one's own use of the machine, where the system has them.
struct Process {
  // Whether this system lets a program start a copy of itself (a desktop does).
  static bool canStartSelf();
  // Starts `program` (empty: this program again) with `arguments`, in a process of its own; the
  // arguments go as they are, never through a shell. Returns the process's id, or 0 where a
  // program cannot start another (a phone, a browser) or the start failed.
  static int start(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  // Whether the process started above with this id still runs; one that has ended is waited for.
  static bool running(int id);
  // Waits for the processes started above that have ended, so none lingers as a zombie; returns
  // how many still run.
  static int reapStarted();
  // How long ago this process started (its exec, before any of its code ran), in milliseconds,
  // to the system's clock tick (10 ms); negative where the system cannot say.
  static double millisecondsSinceStart();
  // The most memory this process has held at once, in megabytes; 0 where the system cannot say.
  static double peakResidentMegabytes();
  // The CPU time the calling thread has used, in milliseconds; negative where the system cannot
  // tell.
  static double threadMilliseconds();
  // The main thread's CPU time spent inside the graphics driver's calls (drawing a batch,
  // presenting a frame), summed since the start: what the game's own time per frame leaves out.
  static double driverMilliseconds() { return _driverMs; }
  static void addDriverMilliseconds(double ms) { _driverMs += ms; }

 private:
  static inline double _driverMs = 0;
};

}  // namespace platform
