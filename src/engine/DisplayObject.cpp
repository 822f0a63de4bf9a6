/*
 * Implements the tree node's shared behaviour: its placement in parent and stage space, its
 * listeners, and the end of its life. Position, scale, rotation and pivot are combined into a
 * matrix on every call rather than cached, so a setter takes effect at once, and global
 * conversions multiply those matrices up the parent chain. The stage and context are likewise
 * found by walking to the root, so they follow the node wherever it is attached. Names, signals
 * and held connections share one block that is allocated on first need.
 */
#include "engine/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"

namespace engine {

void releaseLater(const DisplayObject& from, std::unique_ptr<DisplayObject> object) {
  // With no context, `object` still owns the node and destroys it on return.
  if (Context* context = from.context()) context->releaseLater(std::move(object));
}

Point TouchEvent::location(const DisplayObject& space) const {
  return space.globalToLocal(global);
}

DisplayObject::DisplayObject() = default;

std::weak_ptr<void> DisplayObject::lifetime() const {
  // Once disposed, no new token is made, so callers get an empty weak_ptr, which counts as
  // expired.
  if (!_life && !_disposed) _life = std::make_shared<int>(0);
  return _life;
}

DisplayObject::~DisplayObject() = default;

const std::string& DisplayObject::name() const {
  static const std::string none;
  return _extras ? _extras->name : none;
}

DisplayObject::Extras& DisplayObject::extras() {
  if (!_extras) _extras = std::make_unique<Extras>();
  return *_extras;
}

void DisplayObject::setName(std::string name) {
  extras().name = std::move(name);
}

Signal<const TouchEvent&>& DisplayObject::onTouch() {
  return extras().onTouch;
}

Signal<const WheelEvent&>& DisplayObject::onWheel() {
  return extras().onWheel;
}

void DisplayObject::emitTouch(const TouchEvent& event) const {
  if (_extras) _extras->onTouch.emit(event);
}

void DisplayObject::emitWheel(const WheelEvent& event) const {
  if (_extras) _extras->onWheel.emit(event);
}

void DisplayObject::hold(Connection connection) {
  auto& held = extras().connections;
  // Dropping dead connections first keeps the list from growing when a node hooks listeners
  // repeatedly.
  std::erase_if(held, [](const Connection& c) { return !c.connected(); });
  held.push_back(std::move(connection));
}

namespace {
// The node's own bounds carried into its parent's space.
Rect boundsInParent(const DisplayObject& node) {
  Rect local = node.bounds(&node);
  Matrix m = node.transformationMatrix();
  // All four corners are needed because rotation can make any of them the extreme: a 10x20 box
  // turned by a quarter measures 20x10.
  Point c[4] = {m.apply({local.x, local.y}), m.apply({local.right(), local.y}),
                m.apply({local.right(), local.bottom()}), m.apply({local.x, local.bottom()})};
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Point& p : c) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}
}  // namespace

float DisplayObject::width() const {
  return boundsInParent(*this).width;
}
float DisplayObject::height() const {
  return boundsInParent(*this).height;
}

void DisplayObject::setWidth(float width) {
  float actual = this->width();
  // The measured width is never negative, so a mirrored node stays mirrored when given a positive
  // width; a node of zero width keeps its scale.
  if (actual != 0) _scaleX *= width / actual;
}

void DisplayObject::setHeight(float height) {
  float actual = this->height();
  if (actual != 0) _scaleY *= height / actual;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* node = this;
  while (node->_parent) node = node->_parent;
  // Gives nullptr when the topmost node is not a Stage, as in a detached subtree.
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(node));
}

Context* DisplayObject::context() const {
  Stage* on = stage();
  return on ? on->context() : nullptr;
}

Matrix DisplayObject::transformationMatrix() const {
  float cs = 1, sn = 0;
  if (_rotation != 0) {
    cs = std::cos(_rotation);
    sn = std::sin(_rotation);
  }
  Matrix m{cs * _scaleX, sn * _scaleX, -sn * _scaleY, cs * _scaleY, _x, _y};
  if (_pivotX != 0 || _pivotY != 0) {
    // Shifts the origin so that the pivot lands on (_x, _y): with x 100, pivotX 10, scale 2 and no
    // rotation, tx is 80, and 2 * 10 + 80 gives 100.
    m.tx -= m.a * _pivotX + m.c * _pivotY;
    m.ty -= m.b * _pivotX + m.d * _pivotY;
  }
  return m;
}

Matrix DisplayObject::globalMatrix() const {
  Matrix m = transformationMatrix();
  for (const DisplayObject* p = _parent; p; p = p->_parent) m = p->transformationMatrix() * m;
  return m;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* space) const {
  if (!space || space == this) return {};
  if (space == _parent) return transformationMatrix();
  // Goes up to the root and back down into `space`, so both nodes must be in the same tree.
  return space->globalMatrix().inverted() * globalMatrix();
}

Point DisplayObject::localToGlobal(Point local) const {
  return globalMatrix().apply(local);
}
Point DisplayObject::globalToLocal(Point global) const {
  return globalMatrix().inverted().apply(global);
}

DisplayObject* DisplayObject::hitTest(Point local) {
  if (!_visible || !_touchable) return nullptr;
  return bounds(this).contains(local) ? this : nullptr;
}

void DisplayObject::dispose() {
  _disposed = true;
  _life.reset();
  if (_extras) {
    _extras->onTouch.clear();
    _extras->onWheel.clear();
  }
}

void DisplayObject::removeFromParent(bool dispose) {
  if (!_parent) {
    if (dispose) this->dispose();
    return;
  }
  _parent->removeChild(this, dispose);
}

}  // namespace engine
