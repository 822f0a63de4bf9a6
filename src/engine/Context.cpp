#include "engine/Context.hpp"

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

void Context::flushReleases() {
  // Destructors may queue more; loop until quiet. Both lists keep their storage from frame to
  // frame.
  while (!_releases.empty()) {
    _releasing.swap(_releases);
    _releasing.clear();
  }
}

}  // namespace engine
