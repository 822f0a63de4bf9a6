/*
 * Sets up a world's stand-alone services around one owned random source, which the constructor
 * installs through the same call that later replaces it.
 */
#include "arena/core/PlainServices.hpp"

#include "engine/Stage.hpp"

namespace zandrel::ombrisk::core {

PlainServices::PlainServices(std::unique_ptr<platform::Random> random)
    : view{0, 0, engine::Stage::defaultWidth, engine::Stage::defaultHeight} {
  setRandom(std::move(random));
}

std::unique_ptr<platform::Random> PlainServices::setRandom(
    std::unique_ptr<platform::Random> random) {
  if (!random) random = std::make_unique<platform::SystemRandom>();
  // After the swap `random` holds the previous source, null on the constructor's call.
  std::swap(random, _random);
  return random;
}

}  // namespace zandrel::ombrisk::core
