// The first signal asking the program to end is only noted, for the game to end as its pause
// dialog's quit would; a second one ends the program at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/QuitSignals.hpp"

TEST(QuitSignals, TheFirstIsNotedAndASecondEndsTheProgramByItsOwnAction) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    pid_t pid = ::fork();
    if (pid == 0) {
      platform::QuitSignals::install();
      if (platform::QuitSignals::received() != 0) _exit(10);
      ::raise(signal);
      if (platform::QuitSignals::received() != signal) _exit(11);
      ::raise(SIGTERM);  // any of the four counts as the second
      _exit(12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
  }
}
