// Prints the fingerprint of the world's math (Fingerprint.hpp) on the platform it was built for;
// scripts/cross-check.sh builds it for each platform and compares what they print.
#include <cstdio>

#include "math-check/Fingerprint.hpp"

int main() {
  std::puts(mathcheck::format(mathcheck::fingerprint()).c_str());
  return 0;
}
