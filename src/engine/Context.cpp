/*
 * Holds what a stage's nodes share and frees removed nodes away from the calls that removed them.
 * Nodes wait in one of two queues: one is emptied at each endFrame, the other is worked through
 * from _gradualFrom, a limited number at a time. Destructors may add to either queue while it is
 * being freed.
 */
#include "engine/Context.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/DisplayObject.hpp"
#include "engine/FontLibrary.hpp"

namespace engine {

// _ownTimers is declared before _timers, so it is already set when _timers takes its pointer.
Context::Context(SDL_Renderer* renderer, platform::Timers* timers)
    : _renderer(renderer),
      _ownTimers(timers ? nullptr : std::make_unique<platform::Timers>()),
      _timers(timers ? timers : _ownTimers.get()) {}

Context::~Context() {
  flushReleases();
}

FontLibrary& Context::fonts() {
  if (!_fonts) _fonts = std::make_unique<FontLibrary>(_renderer);
  return *_fonts;
}

void Context::releaseLater(std::unique_ptr<DisplayObject> object) {
  if (object) _releases.push_back(std::move(object));
}

void Context::releaseGradually(std::unique_ptr<DisplayObject> object) {
  if (object) _gradual.push_back(std::move(object));
}

void Context::reserveGradualReleases(std::size_t more) {
  // At least doubles the capacity, so that many small requests do not each move the list.
  if (_gradual.capacity() - _gradual.size() < more)
    _gradual.reserve(std::max(_gradual.size() + more, 2 * _gradual.capacity()));
}

void Context::_freeReleases() {
  // Destructors may queue more (a world freeing its children); loop until quiet. Both lists
  // keep their storage from frame to frame.
  while (!_releases.empty()) {
    // Swapped out first, so that a destructor adds to _releases and not to the list being cleared.
    _releasing.swap(_releases);
    _releasing.clear();
  }
}

void Context::_freeGradually(std::size_t most) {
  const std::size_t end = std::min(_gradual.size(), _gradualFrom + most);
  for (; _gradualFrom < end; ++_gradualFrom) {
    // Taken out first: a destructor may queue more, which may move the list.
    auto node = std::move(_gradual[_gradualFrom]);
  }
  if (_gradualFrom == _gradual.size()) {
    _gradual.clear();
    _gradualFrom = 0;
  } else if (_gradualFrom > _gradual.size() / 2) {
    // Freed slots are cut off only once they pass half the list, which keeps the moving of the
    // rest rare.
    _gradual.erase(_gradual.begin(), _gradual.begin() + std::ptrdiff_t(_gradualFrom));
    _gradualFrom = 0;
  }
  // Nodes freed above may have queued others with releaseLater; these go in the same call.
  _freeReleases();
}

void Context::endFrame() {
  _freeReleases();
  if (_gradualFrom < _gradual.size()) _freeGradually(releasesPerFrame);
}

void Context::flushReleases() {
  _freeReleases();
  while (_gradualFrom < _gradual.size()) _freeGradually(_gradual.size());
}

}  // namespace engine
