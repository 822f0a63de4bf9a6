#include "engine/DisplayObject.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "engine/Context.hpp"
#include "engine/Sprite.hpp"
#include "engine/Stage.hpp"

namespace engine {

void releaseLater(const DisplayObject& from, std::unique_ptr<DisplayObject> object) {
  if (Context* context = from.context()) context->releaseLater(std::move(object));
}

Point TouchEvent::location(const DisplayObject& space) const {
  return space.globalToLocal(global);
}

namespace {
// Lifetime tokens come from slabs of equal slots instead of the system allocator: a crowd's
// tokens lie side by side in the order its nodes were made, and making or expiring one is a push
// or a pop on a list of free slots. Each thread keeps its own list (a token may expire on any
// thread that held the last reference); slabs are never given back, so a slot freed on one
// thread and reused on another stays valid memory. The pool holds what the most nodes alive at
// once needed. A slot is aligned to its size, so that it never straddles two cache lines: the
// token's counts and its value (what a walk asks for ahead, see prefetchContents) share one.
struct alignas(32) TokenSlot {
  TokenSlot* next;
  unsigned char room[32 - sizeof(TokenSlot*)];
};
static_assert(sizeof(TokenSlot) == 32 && alignof(TokenSlot) >= alignof(std::max_align_t));
constexpr std::size_t slotsPerSlab = 4096;

thread_local TokenSlot* freeTokens = nullptr;

TokenSlot* newSlab() {
  static std::mutex guard;
  // Never destroyed: tokens may expire while the program's statics are torn down.
  static auto* slabs = new std::vector<std::unique_ptr<TokenSlot[]>>;
  std::lock_guard<std::mutex> lock(guard);
  slabs->push_back(std::make_unique<TokenSlot[]>(slotsPerSlab));
  TokenSlot* slab = slabs->back().get();
  for (std::size_t i = 0; i + 1 < slotsPerSlab; ++i) slab[i].next = &slab[i + 1];
  slab[slotsPerSlab - 1].next = nullptr;
  return slab;
}

template <class T>
struct TokenAllocator {
  using value_type = T;
  TokenAllocator() = default;
  template <class U>
  TokenAllocator(const TokenAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n != 1 || sizeof(T) > sizeof(TokenSlot) || alignof(T) > alignof(TokenSlot))
      return static_cast<T*>(::operator new(n * sizeof(T)));
    if (!freeTokens) freeTokens = newSlab();
    TokenSlot* slot = freeTokens;
    freeTokens = slot->next;
    return reinterpret_cast<T*>(slot);
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1 || sizeof(T) > sizeof(TokenSlot) || alignof(T) > alignof(TokenSlot)) {
      ::operator delete(p);
      return;
    }
    auto* slot = reinterpret_cast<TokenSlot*>(p);
    slot->next = freeTokens;
    freeTokens = slot;
  }
  template <class U>
  bool operator==(const TokenAllocator<U>&) const {
    return true;
  }
};
}  // namespace

DisplayObject::DisplayObject() = default;

std::weak_ptr<void> DisplayObject::lifetime() const {
  if (!_life && !_disposed) _life = std::allocate_shared<int>(TokenAllocator<int>{}, 0);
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
  std::erase_if(held, [](const Connection& c) { return !c.connected(); });
  held.push_back(std::move(connection));
}

namespace {
// The node's own bounds carried into its parent's space.
Rect boundsInParent(const DisplayObject& node) {
  Rect local = node.bounds(&node);
  Matrix m = node.transformationMatrix();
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
  if (actual != 0) _scaleX *= width / actual;
}

void DisplayObject::setHeight(float height) {
  float actual = this->height();
  if (actual != 0) _scaleY *= height / actual;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* node = this;
  while (node->_parent) node = node->_parent;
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
