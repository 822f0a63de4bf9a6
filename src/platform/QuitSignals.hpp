#pragma once

namespace platform {

// The signals that ask the program to end: SIGTERM (a shutdown, `kill`), SIGINT (Ctrl+C), SIGHUP
// (the terminal went away) and SIGQUIT (Ctrl+\). The first one is only noted: the frame loop sees
// it (App::run) and the game ends as a quit from the pause dialog would, its record saved. A
// second one ends the program at once, by that signal's own default action (SIGQUIT's leaves a
// core dump, as it would have at the first).
class QuitSignals {
 public:
  // Takes over the four signals for the rest of the process. Call before SDL starts, which then
  // leaves them alone.
  static void install();
  // The first of them received since install() (or forget()), or 0.
  static int received();
  // Forgets a received signal; the next one counts as the first again.
  static void forget();
};

}  // namespace platform
