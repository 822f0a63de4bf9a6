#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Signal.hpp"
#include "engine/TouchEvent.hpp"

namespace engine {

class Context;
class Painter;
class Sprite;
class Stage;

// A node of the display tree. Positions are in the parent's points; rotation in radians, kept in
// (-pi, pi], positive turning clockwise on screen. A node is owned by its parent (or by whoever
// holds its unique_ptr); disposing it ends its tweens and delayed calls without calling them back.
class DisplayObject {
  float _x = 0, _y = 0, _rotation = 0;
  float _alpha = 1;
  bool _visible = true, _touchable = true, _disposed = false;

 protected:
  friend class Sprite;
  Sprite* _parent = nullptr;

 private:
  // Made when first asked for: most nodes are never watched.
  mutable std::shared_ptr<int> _life;

 public:
  DisplayObject();
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  float x() const { return _x; }
  float y() const { return _y; }
  void setX(float x) { _x = x; }
  void setY(float y) { _y = y; }
  void setPosition(float x, float y) { _x = x, _y = y; }
  float rotation() const { return _rotation; }
  void setRotation(float radians) { _rotation = normalizeAngle(radians); }
  float scaleX() const { return _scaleX; }
  float scaleY() const { return _scaleY; }
  void setScaleX(float s) { _scaleX = s; }
  void setScaleY(float s) { _scaleY = s; }
  void setScale(float s) { _scaleX = _scaleY = s; }
  float pivotX() const { return _pivotX; }
  float pivotY() const { return _pivotY; }
  void setPivot(float x, float y) { _pivotX = x, _pivotY = y; }
  float alpha() const { return _alpha; }
  void setAlpha(float a) { _alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool visible() const { return _visible; }
  void setVisible(bool v) { _visible = v; }
  bool touchable() const { return _touchable; }
  void setTouchable(bool t) { _touchable = t; }
  const std::string& name() const;
  void setName(std::string name);

  // Size of the bounds in the parent's space; setting it changes the scale.
  virtual float width() const;
  virtual float height() const;
  virtual void setWidth(float width);
  virtual void setHeight(float height);

  Sprite* parent() const { return _parent; }
  // The stage this node is on, or nullptr.
  Stage* stage() const;
  // The context of that stage, or nullptr on no stage.
  Context* context() const;
  // Local -> parent transform.
  Matrix transformationMatrix() const;
  // Local -> stage (root of the tree) transform.
  Matrix globalMatrix() const;
  // Local -> space transform (nullptr or this: identity).
  Matrix transformationMatrixTo(const DisplayObject* space) const;
  Point localToGlobal(Point local) const;
  Point globalToLocal(Point global) const;
  // Bounds in the space of `space` (nullptr: this node's own space).
  virtual Rect bounds(const DisplayObject* space) const = 0;
  Rect bounds() const {
    return bounds(_parent ? reinterpret_cast<const DisplayObject*>(_parent) : this);
  }

  // The deepest touchable, visible node under a point given in this node's space.
  virtual DisplayObject* hitTest(Point local);
  // Draws this node; `m` maps its local space to the stage, `alpha` is the parents' alpha.
  virtual void render(Painter& painter, const Matrix& m, float alpha) = 0;
  // Ends this node's tweens and delayed calls (without calling them back) and those of its
  // children. The node stays usable as a plain object; it is not drawn once removed.
  virtual void dispose();
  bool disposed() const { return _disposed; }
  // A token that expires when this node is disposed or destroyed; tweens and timers hold it.
  // A disposed node's has expired already.
  std::weak_ptr<void> lifetime() const;

  // Removes this node from its parent; with dispose, disposes it and frees it at the end of the
  // frame (so it may be the caller of this very function).
  void removeFromParent(bool dispose = true);

  // Touches that hit this node or one of its children, bubbling from the deepest node up.
  Signal<const TouchEvent&>& onTouch();
  // Mouse-wheel steps over this node or one of its children (positive: content moves down).
  Signal<const WheelEvent&>& onWheel();
  // Tells the node's listeners, if it has any (a node nobody listens to keeps no signals).
  void emitTouch(const TouchEvent& event) const;
  void emitWheel(const WheelEvent& event) const;

 protected:
  // Keeps a listener of this node hooked for as long as the node lives.
  void hold(Connection connection);

 private:
  float _scaleX = 1, _scaleY = 1, _pivotX = 0, _pivotY = 0;
  // What few nodes have, made when first needed: a name, the node's signals and the listeners
  // held for the node's life (let go of before the signals).
  struct Extras {
    std::string name;
    Signal<const TouchEvent&> onTouch;
    Signal<const WheelEvent&> onWheel;
    std::vector<Connection> connections;
  };
  Extras& extras();
  std::unique_ptr<Extras> _extras;
};

// Frees a node removed from `from`'s tree at the end of the frame of `from`'s context, so that a
// node can remove itself (or the world that is running it) from inside its own call. A tree on
// no stage runs in no frame: there the node is freed at once.
void releaseLater(const DisplayObject& from, std::unique_ptr<DisplayObject> object);

}  // namespace engine
