/*
 * Fits a logical stage of fixed size into a screen viewport, sends touches and wheel turns into
 * the display tree, and draws it. Input comes in screen pixels, is turned into stage points,
 * hit-tested and passed from the node hit up through its parents. A touch stays with the node it
 * began on, held in _captures with a weak lifetime token, so a node that has gone is skipped and
 * never read.
 */
#include "engine/Stage.hpp"

#include <algorithm>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Painter.hpp"

namespace engine {

Stage::Stage(float stageWidth, float stageHeight, Context* context)
    : _ownContext(context ? nullptr : std::make_unique<Context>()),
      _context(context ? context : _ownContext.get()),
      _stageWidth(stageWidth),
      _stageHeight(stageHeight),
      _viewport{0, 0, stageWidth, stageHeight} {}

// Left to the base class, the children would go only after this class's members, _ownContext among
// them, had been destroyed.
Stage::~Stage() {
  // The nodes go while the context they may release into is still here.
  while (numChildren() > 0) removeChildAt(numChildren() - 1, false);
  _context->flushReleases();
}

Rect Stage::fitViewport(float stageWidth, float stageHeight, float screenWidth,
                        float screenHeight) {
  // A 960 by 540 stage on a 1920 by 1200 screen gets factor 2: 1920 by 1080, with bars of 60
  // pixels above and below.
  float f = std::min(screenWidth / stageWidth, screenHeight / stageHeight);
  float w = stageWidth * f, h = stageHeight * f;
  return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

Matrix Stage::stageToScreen() const {
  float sx = _viewport.width / _stageWidth, sy = _viewport.height / _stageHeight;
  return {sx, 0, 0, sy, _viewport.x, _viewport.y};
}

// The inverse of stageToScreen; a point in the bars comes out below 0 or beyond the stage's size.
Point Stage::screenToStage(Point screen) const {
  return {_stageWidth * (screen.x - _viewport.x) / _viewport.width,
          _stageHeight * (screen.y - _viewport.y) / _viewport.height};
}

void Stage::bubble(const TouchEvent& event) {
  // Collect the chain first: a handler may remove nodes of it.
  std::vector<std::pair<DisplayObject*, std::weak_ptr<void>>> chain;
  for (DisplayObject* node = event.target; node; node = node->parent())
    chain.emplace_back(node, node->lifetime());
  for (auto& [node, life] : chain) {
    if (life.expired()) continue;
    node->emitTouch(event);
  }
}

void Stage::handleTouch(long long id, TouchPhase phase, Point screen) {
  TouchEvent event{id, phase, screenToStage(screen), nullptr};
  if (phase == TouchPhase::Began) {
    DisplayObject* hit = hitTest(event.global);
    // A touch that hits nothing belongs to the stage, so its later phases still have a target.
    if (!hit) hit = this;
    _captures[id] = {hit, hit->lifetime()};
  }
  auto it = _captures.find(id);
  if (it == _captures.end()) return;
  // A copy, because the entry may be erased before the handlers run.
  Capture capture = it->second;
  if (phase == TouchPhase::Ended) _captures.erase(it);
  if (capture.life.expired()) {
    if (phase != TouchPhase::Ended) _captures.erase(id);
    return;
  }
  event.target = capture.target;
  bubble(event);
}

void Stage::handleWheel(float dy, Point screen) {
  Point global = screenToStage(screen);
  DisplayObject* hit = hitTest(global);
  std::vector<std::pair<DisplayObject*, std::weak_ptr<void>>> chain;
  for (DisplayObject* node = hit; node; node = node->parent())
    chain.emplace_back(node, node->lifetime());
  WheelEvent event{dy, global, hit};
  for (auto& [node, life] : chain) {
    if (!life.expired()) node->emitWheel(event);
  }
}

void Stage::cancelTouches() {
  // Taken out before any handler runs, so a handler that starts a touch does not change the map
  // being walked.
  auto captures = std::move(_captures);
  _captures.clear();
  for (auto& [id, capture] : captures) {
    if (capture.life.expired()) continue;
    TouchEvent event{id, TouchPhase::Ended, {-1e9f, -1e9f}, capture.target};
    bubble(event);
  }
}

void Stage::render(Painter& painter, const Matrix& m, float alpha) {
  Sprite::render(painter, m, alpha);
}

void Stage::draw(Painter& painter) {
  painter.begin(stageToScreen());
  render(painter, transformationMatrix(), alpha());
  painter.end();
}

}  // namespace engine
