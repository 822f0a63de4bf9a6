#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestHome.hpp"

int main(int argc, char** argv) {
  // Every suite runs without a display or a sound card.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // ... and in a home of its own, so that nothing it runs, the game's binary included, reads or
  // writes the user's own files.
  TestHome home;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
