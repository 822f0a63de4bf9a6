#include "engine/Sprite.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Context.hpp"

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
  _children.insert(_children.begin() + std::ptrdiff_t(index), std::move(child));
}

std::unique_ptr<DisplayObject> Sprite::removeChild(DisplayObject* child, bool dispose) {
  int index = childIndex(child);
  if (index < 0) return nullptr;
  return removeChildAt(static_cast<std::size_t>(index), dispose);
}

std::unique_ptr<DisplayObject> Sprite::removeChildAt(std::size_t index, bool dispose) {
  if (index >= _children.size()) return nullptr;
  std::unique_ptr<DisplayObject> child = std::move(_children[index]);
  _children.erase(_children.begin() + std::ptrdiff_t(index));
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

void Sprite::render(Painter& painter, const Matrix& m, float alpha) {
  const std::size_t count = _children.size();
  for (std::size_t i = 0; i < count; ++i) {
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
  // few children are copied without touching the heap.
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
    if (!child->disposed()) child->dispose();
  }
  DisplayObject::dispose();
}

}  // namespace engine
