#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/ChildList.hpp"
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
  // Takes every child that has been disposed off this sprite in one pass, keeping the order of
  // the others, and frees them from the end of the frame on, a slice a frame (see
  // Context::releaseGradually: their destruction must reach nothing outside their own subtree).
  // Returns how many went.
  std::size_t removeDisposedChildren();

  // Children disposed with disposeChild, in runs: within a run, in the order they stand in the
  // list (a walk over a list of children kept in that order makes one run).
  class GoneChildren {
   public:
    static constexpr std::size_t mostRuns = 16;
    // Starts a run; the children noted next follow one another in the list. Past `mostRuns`
    // runs the last one goes on (its children are then found by reading them).
    void beginRun() {
      if (_runCount > 0 && _runs[_runCount - 1] == _nodes.size()) return;  // still empty
      if (_runCount < mostRuns) _runs[_runCount++] = _nodes.size();
    }
    // Room for `more` children, so that noting them allocates nothing.
    void reserve(std::size_t more) {
      if (_nodes.capacity() - _nodes.size() < more)
        _nodes.reserve(std::max(_nodes.size() + more, 2 * _nodes.capacity()));
    }
    bool empty() const { return _nodes.empty(); }
    std::size_t size() const { return _nodes.size(); }
    void clear() {
      _nodes.clear();
      _runCount = 0;
    }

   private:
    friend class Sprite;
    std::vector<DisplayObject*> _nodes;
    std::array<std::size_t, mostRuns> _runs{};  // where each run starts in _nodes
    std::size_t _runCount = 0;
  };
  // Disposes `child`, a child of this sprite, and lets go of it at once; it keeps its place in
  // the list (still owned here) until removeNotedChildren(gone) takes it off.
  void disposeChild(DisplayObject& child, GoneChildren& gone);
  // Takes off this sprite the children `gone` notes, which must still be here, in one pass
  // keeping the order of the others, and frees them as removeDisposedChildren() does. No child
  // is read (in a crowd that has just left, reading each again would wait on memory at each),
  // so a child disposed some other way stays, for removeDisposedChildren(). Clears `gone`.
  std::size_t removeNotedChildren(GoneChildren& gone);

  std::size_t numChildren() const { return _children.size(); }
  DisplayObject* childAt(std::size_t index) const;
  // -1 when the node is not a child of this sprite.
  int childIndex(const DisplayObject* child) const;
  bool contains(const DisplayObject* node) const;

  using DisplayObject::bounds;
  Rect bounds(const DisplayObject* space) const override;
  DisplayObject* hitTest(Point local) override;
  void render(Painter& painter, const Matrix& m, float alpha) override;
  void prefetchContents(int step, bool disposing) const override;
  void dispose() override;

 private:
  void adopt(std::unique_ptr<DisplayObject> child, std::size_t index);
  static void release(Context* context, std::unique_ptr<DisplayObject> child);

  ChildList _children;
  unsigned _edits = 0;  // changes of the list of children, for a dispose walking it
};

}  // namespace engine
