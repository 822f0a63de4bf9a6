#include "platform/QuitSignals.hpp"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t first = 0;

[[maybe_unused]] constexpr int quitting[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

extern "C" [[maybe_unused]] void onQuitSignal(int signal) {
  if (first == 0) {
    first = signal;
    return;
  }
  // Asked again: the default action, once this handler returns and the signal is let through.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

void QuitSignals::install() {
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Reads and waits go on after the note; the frame loop looks at it next time round.
  action.sa_flags = SA_RESTART;
  for (int signal : quitting) sigaction(signal, &action, nullptr);
#endif
}

int QuitSignals::received() {
  return first;
}

void QuitSignals::forget() {
  first = 0;
}

}  // namespace platform
