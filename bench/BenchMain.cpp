/*
 * Runs the registered benchmarks under SDL's dummy video driver, unless the environment already
 * names another driver.
 */
#include <SDL.h>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_Init(SDL_INIT_VIDEO);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
