/*
 * Runs the scene in two separate steps: advanceTime changes its state, and draw paints whatever
 * state it is in. Both go through the one stage, whose nodes share the engine's context. The root
 * appears only inside advanceTime after start, so a draw before that finds none.
 */
#include "engine/Engine.hpp"

#include <SDL.h>

namespace engine {

Engine::Engine(SDL_Renderer* renderer, RootFactory rootFactory, float stageWidth, float stageHeight,
               platform::Timers* timers)
    : _renderer(renderer),
      _rootFactory(std::move(rootFactory)),
      _context(renderer, timers),
      _stage(std::make_unique<Stage>(stageWidth, stageHeight, &_context)),
      _painter(renderer) {}

Engine::~Engine() {
  _stage->dispose();
  _stage.reset();
  _context.flushReleases();
}

void Engine::start() {
  _started = true;
}
void Engine::stop() {
  _started = false;
}

void Engine::advanceTime(double seconds) {
  if (_started) {
    if (!_root && _rootFactory) {
      // Emptied before the call, so the factory runs once even if it reaches back into the engine.
      auto factory = std::move(_rootFactory);
      _rootFactory = nullptr;
      _root = _stage->addChild(factory(*this));
    }
    _context.juggler().advance(seconds);
    enterFrame.emit(seconds);
  }
  // Runs while stopped too.
  _context.endFrame();
}

int Engine::draw() {
  if (_renderer) {
    SDL_SetRenderDrawColor(_renderer, (_barColor >> 16) & 0xFF, (_barColor >> 8) & 0xFF,
                           _barColor & 0xFF, 255);
    SDL_RenderClear(_renderer);
    const Rect& v = _stage->viewport();
    // Adding a half before truncating rounds to the nearest pixel: 10.6 becomes 11.
    SDL_Rect clip{int(v.x + 0.5f), int(v.y + 0.5f), int(v.width + 0.5f), int(v.height + 0.5f)};
    SDL_RenderSetClipRect(_renderer, &clip);
    _stage->draw(_painter);
    SDL_RenderSetClipRect(_renderer, nullptr);
  } else {
    _stage->draw(_painter);
  }
  return _painter.drawCalls();
}

}  // namespace engine
