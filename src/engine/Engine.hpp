#pragma once

#include <functional>
#include <memory>

#include "engine/Context.hpp"
#include "engine/Painter.hpp"
#include "engine/Signal.hpp"
#include "engine/Stage.hpp"

struct SDL_Renderer;

namespace engine {

// The 2D engine: a stage with a root object, the context its nodes share (see Context), the
// frame driver of the tweens and the painter. Stopped, it delivers no engine frames and advances
// no tween; drawing works either way.
class Engine {
 public:
  // Makes the root with the engine at hand: it is made before it joins the stage.
  using RootFactory = std::function<std::unique_ptr<DisplayObject>(Engine&)>;

  // The renderer is borrowed (nullptr: nothing is drawn, for tests), and so are the timers
  // (the app's, which it fires; nullptr: the context keeps its own). The root is created by
  // the factory on the first frame after start, not inside this constructor.
  Engine(SDL_Renderer* renderer, RootFactory rootFactory, float stageWidth = Stage::defaultWidth,
         float stageHeight = Stage::defaultHeight, platform::Timers* timers = nullptr);
  ~Engine();

  void start();
  void stop();
  bool isStarted() const { return _started; }

  // One engine frame of `seconds` real time: the root comes into being, tweens advance, then
  // enterFrame listeners run; freed nodes are released at the end.
  void advanceTime(double seconds);
  // Draws the stage into the viewport; returns the number of draw calls.
  int draw();

  Context& context() { return _context; }
  Stage& stage() { return *_stage; }
  DisplayObject* root() const { return _root; }
  Painter& painter() { return _painter; }
  SDL_Renderer* renderer() const { return _renderer; }
  void setViewport(const Rect& viewport) { _stage->setViewport(viewport); }
  // Called when the stage's colour outside the viewport is drawn (the bars).
  void setBarColor(unsigned rgb) { _barColor = rgb; }

  // Engine frames, with the elapsed seconds.
  Signal<double> enterFrame;

 private:
  SDL_Renderer* _renderer;  // borrowed from the app
  RootFactory _rootFactory;
  Context _context;  // outlives the stage: its nodes release into it as they go
  std::unique_ptr<Stage> _stage;
  DisplayObject* _root = nullptr;
  Painter _painter;
  bool _started = false;
  unsigned _barColor = 0x000000;
};

}  // namespace engine
