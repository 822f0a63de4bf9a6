#pragma once

#include <map>
#include <memory>

#include "engine/Sprite.hpp"

namespace engine {

class Context;

// The root of the display tree: a logical stage of fixed size in points, fitted into a viewport
// of screen pixels with its aspect kept; whatever lies outside the viewport are bars.
class Stage : public Sprite {
 public:
  // The game's stage, in the one place that names its size.
  static constexpr float defaultWidth = 960;
  static constexpr float defaultHeight = 540;

  // The context is borrowed (the engine's); without one the stage makes one of its own, with
  // no renderer, whose frames whoever holds the stage runs.
  Stage(float stageWidth = defaultWidth, float stageHeight = defaultHeight,
        Context* context = nullptr);
  ~Stage() override;

  Context* context() const { return _context; }

  float stageWidth() const { return _stageWidth; }
  float stageHeight() const { return _stageHeight; }

  // Fits the stage into a screen of the given pixel size; factor min(Ws/w, Hs/h), unrounded,
  // centred.
  static Rect fitViewport(float stageWidth, float stageHeight, float screenWidth,
                          float screenHeight);
  void setViewport(const Rect& viewport) { _viewport = viewport; }
  const Rect& viewport() const { return _viewport; }
  // Screen pixels per stage point.
  float contentScale() const { return _viewport.width / _stageWidth; }
  Matrix stageToScreen() const;
  Point screenToStage(Point screen) const;

  // Routes a finger (or the mouse) given in screen pixels: hit-tests on Began, then keeps
  // sending the touch to the node it began on; the event bubbles up through the parents.
  void handleTouch(long long id, TouchPhase phase, Point screen);
  void handleWheel(float dy, Point screen);
  // Forgets every touch in progress (the app lost focus, say): each gets an Ended event.
  void cancelTouches();

  void render(Painter& painter, const Matrix& m, float alpha) override;
  void draw(Painter& painter);

 private:
  struct Capture {
    DisplayObject* target;  // borrowed; valid while `life` has not expired
    std::weak_ptr<void> life;
  };
  void bubble(const TouchEvent& event);

  std::unique_ptr<Context> _ownContext;
  Context* _context;  // _ownContext or borrowed
  float _stageWidth;
  float _stageHeight;
  Rect _viewport;
  std::map<long long, Capture> _captures;
};

}  // namespace engine
