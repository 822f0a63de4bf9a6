#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/DisplayObject.hpp"

namespace engine {

// A container: owns its children and draws them in order, the first one at the bottom.
class Sprite : public DisplayObject {
 public:
  Sprite() = default;
  ~Sprite() override;

  // Takes ownership and hands back the child as a plain pointer, valid while it is a child.
  template <class T>
  T* addChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    adopt(std::unique_ptr<DisplayObject>(std::move(child)), _children.size());
    return raw;
  }
  template <class T>
  T* addChildAt(std::unique_ptr<T> child, std::size_t index) {
    T* raw = child.get();
    adopt(std::unique_ptr<DisplayObject>(std::move(child)), index);
    return raw;
  }
  // Removes a child; with dispose it is disposed and freed at the end of the frame, without it
  // the child is handed back to the caller.
  std::unique_ptr<DisplayObject> removeChild(DisplayObject* child, bool dispose = true);
  std::unique_ptr<DisplayObject> removeChildAt(std::size_t index, bool dispose = true);
  void removeChildren(bool dispose = true);
  std::size_t numChildren() const { return _children.size(); }
  DisplayObject* childAt(std::size_t index) const;
  // -1 when the node is not a child of this sprite.
  int childIndex(const DisplayObject* child) const;
  bool contains(const DisplayObject* node) const;

  using DisplayObject::bounds;
  Rect bounds(const DisplayObject* space) const override;
  DisplayObject* hitTest(Point local) override;
  void render(Painter& painter, const Matrix& m, float alpha) override;
  void dispose() override;

 private:
  void adopt(std::unique_ptr<DisplayObject> child, std::size_t index);

  std::vector<std::unique_ptr<DisplayObject>> _children;
  unsigned _edits = 0;  // changes of the list of children, for a dispose walking it
};

}  // namespace engine
