#include "engine/Sprite.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Prefetch.hpp"

namespace engine {

Sprite::~Sprite() = default;

void Sprite::adopt(std::unique_ptr<DisplayObject> child, std::size_t index) {
  if (!child) return;
  if (child->_parent) {
    // Moving a node from another parent keeps it alive: take it over from there.
    auto owned = child->_parent->removeChild(child.get(), false);
    owned.release();
  }
  child->_parent = this;
  index = std::min(index, _children.size());
  ++_edits;
  _children.insert(index, std::move(child));
}

std::unique_ptr<DisplayObject> Sprite::removeChild(DisplayObject* child, bool dispose) {
  int index = childIndex(child);
  if (index < 0) return nullptr;
  return removeChildAt(static_cast<std::size_t>(index), dispose);
}

std::unique_ptr<DisplayObject> Sprite::removeChildAt(std::size_t index, bool dispose) {
  if (index >= _children.size()) return nullptr;
  std::unique_ptr<DisplayObject> child = _children.erase(index);
  ++_edits;
  child->_parent = nullptr;
  if (!dispose) return child;
  child->dispose();
  releaseLater(*this, std::move(child));
  return nullptr;
}

void Sprite::removeChildren(bool dispose) {
  while (!_children.empty()) removeChildAt(_children.size() - 1, dispose);
}

namespace {
constexpr std::size_t removalLead = 32;
}  // namespace

std::size_t Sprite::removeDisposedChildren() {
  std::size_t kept = 0;
  const std::size_t count = _children.size();
  // Room for every child, so that the walk below never grows the queue (and need not count
  // first, which would read every child twice).
  Context* context = this->context();
  if (context) context->reserveGradualReleases(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Only the start of a child is read here (its parent and whether it is disposed), and
    // little is done with it: ask for it well ahead.
    if (i + removalLead < count) __builtin_prefetch(_children[i + removalLead].get(), 1);
    if (_children[i]->disposed()) {
      _children[i]->_parent = nullptr;
      release(context, std::move(_children[i]));
    } else if (kept != i) {
      _children[kept++] = std::move(_children[i]);
    } else {
      ++kept;
    }
  }
  if (kept != count) ++_edits;
  _children.shrink(kept);
  return count - kept;
}

void Sprite::release(Context* context, std::unique_ptr<DisplayObject> child) {
  if (context)
    context->releaseGradually(std::move(child));
  else
    child.reset();
}

void Sprite::disposeChild(DisplayObject& child, GoneChildren& gone) {
  child.dispose();
  if (child._parent != this) return;  // not a child, or its disposal took it off
  child._parent = nullptr;
  gone._nodes.push_back(&child);
}

std::size_t Sprite::removeNotedChildren(GoneChildren& gone) {
  // Each run is followed by a cursor: a child at a cursor goes. No child is read, only the
  // list's addresses, and the walk ends with the last noted child: the rest stay as they are.
  struct Cursor {
    DisplayObject* const* next;
    DisplayObject* const* end;
  };
  std::array<Cursor, GoneChildren::mostRuns + 1> cursors;
  std::size_t active = 0;
  const std::vector<DisplayObject*>& nodes = gone._nodes;
  // Children noted before any run began make one of their own.
  const std::size_t first = gone._runCount > 0 ? gone._runs[0] : nodes.size();
  if (first > 0) cursors[active++] = {nodes.data(), nodes.data() + first};
  for (std::size_t r = 0; r < gone._runCount; ++r) {
    const std::size_t from = gone._runs[r];
    const std::size_t to = r + 1 < gone._runCount ? gone._runs[r + 1] : nodes.size();
    if (from < to) cursors[active++] = {nodes.data() + from, nodes.data() + to};
  }
  Context* context = this->context();
  if (context) context->reserveGradualReleases(nodes.size());
  const std::size_t count = _children.size();
  std::size_t kept = 0, i = 0;
  while (i < count && active > 0) {
    if (active == 1) {
      // One run left (most often the only one): look for its next child, and close up the
      // children before it in one go.
      DisplayObject* const target = *cursors[0].next;
      std::size_t j = i;
      while (j < count && _children[j].get() != target) ++j;
      if (j == count) break;
      if (kept == i) {
        kept = j;
      } else {
        for (; i < j; ++i) _children[kept++] = std::move(_children[i]);
      }
      release(context, std::move(_children[j]));
      i = j + 1;
      if (++cursors[0].next == cursors[0].end) active = 0;
      continue;
    }
    DisplayObject* child = _children[i].get();
    bool goes = false;
    for (std::size_t r = 0; r < active; ++r) {
      if (*cursors[r].next != child) continue;
      goes = true;
      if (++cursors[r].next == cursors[r].end) cursors[r] = cursors[--active];
      break;
    }
    if (goes)
      release(context, std::move(_children[i]));
    else if (kept++ != i)
      _children[kept - 1] = std::move(_children[i]);
    ++i;
  }
  if (kept != i) {
    for (; i < count; ++i) _children[kept++] = std::move(_children[i]);
    ++_edits;
    _children.shrink(kept);
  }
  gone.clear();
  // A run out of the list's order leaves some noted children behind: they have been
  // disposed, so the reading walk finds them.
  if (active > 0) removeDisposedChildren();
  return count - _children.size();
}

DisplayObject* Sprite::childAt(std::size_t index) const {
  return index < _children.size() ? _children[index].get() : nullptr;
}

int Sprite::childIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < _children.size(); ++i) {
    if (_children[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

bool Sprite::contains(const DisplayObject* node) const {
  for (; node; node = node->parent()) {
    if (node == this) return true;
  }
  return false;
}

Rect Sprite::bounds(const DisplayObject* space) const {
  if (_children.empty()) {
    Point p = transformationMatrixTo(space).apply({});
    return {p.x, p.y, 0, 0};
  }
  float minX = std::numeric_limits<float>::max(), minY = minX;
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const auto& child : _children) {
    Rect r = child->bounds(space);
    minX = std::min(minX, r.x);
    minY = std::min(minY, r.y);
    maxX = std::max(maxX, r.right());
    maxY = std::max(maxY, r.bottom());
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

DisplayObject* Sprite::hitTest(Point local) {
  if (!visible() || !touchable()) return nullptr;
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    DisplayObject* child = it->get();
    Point p = child->transformationMatrix().inverted().apply(local);
    if (DisplayObject* hit = child->hitTest(p)) return hit;
  }
  return nullptr;
}

void Sprite::prefetchContents(int step, bool disposing) const {
  DisplayObject::prefetchContents(step, disposing);
  if (_children.empty()) return;
  const bool lone = _children.size() == 1;
  if (step == 0) {
    // A lone child held in place is at hand as soon as this node is: asked for at once.
    if (lone && _children.heldInPlace())
      prefetchLines(_children.front().get(), sizeof(Sprite));
    else
      __builtin_prefetch(_children.data());
  } else if (lone) {
    if (step == 1 && !_children.heldInPlace())
      prefetchLines(_children.front().get(), sizeof(Sprite));
    if (step == 2) _children.front()->prefetchContents(0, disposing);
  }
}

void Sprite::render(Painter& painter, const Matrix& m, float alpha) {
  const std::size_t count = _children.size();
  const auto node = [this](std::size_t k) { return _children[k].get(); };
  for (std::size_t i = 0; i < count; ++i) {
    prefetchAhead(node, i, count, sizeof(Sprite), drawingLead, false);
    const auto& child = _children[i];
    if (!child->visible() || child->alpha() <= 0) continue;
    if (child->scaleX() == 0 || child->scaleY() == 0) continue;
    child->render(painter, m * child->transformationMatrix(), alpha * child->alpha());
  }
}

void Sprite::dispose() {
  // A child's dispose may take itself or a sibling off this sprite, or add one (a screen closing
  // its alert on the stage). The children are walked from a copy of their addresses; while the
  // list is unchanged each of them is still here, once it has changed only those still found in
  // it are disposed (a node that left may be gone already, so it is looked for, never read). A
  // few children (an enemy's image) are copied without touching the heap.
  constexpr std::size_t few = 4;
  std::array<DisplayObject*, few> local;
  std::vector<DisplayObject*> many;
  const std::size_t count = _children.size();
  DisplayObject** children = local.data();
  if (count > few) {
    many.resize(count);
    children = many.data();
  }
  for (std::size_t i = 0; i < count; ++i) children[i] = _children[i].get();
  const unsigned edits = _edits;
  for (std::size_t i = 0; i < count; ++i) {
    DisplayObject* child = children[i];
    if (_edits != edits && childIndex(child) < 0) continue;
    // Ahead of a child still here: while the list is unchanged, the copies are its children.
    if (_edits == edits)
      prefetchAhead([children](std::size_t k) { return children[k]; }, i, count, sizeof(Sprite),
                    quickLead, true);
    if (!child->disposed()) child->dispose();
  }
  DisplayObject::dispose();
}

}  // namespace engine
