#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

#include "engine/DisplayObject.hpp"

namespace engine {

// A sprite's children, in order: an array that holds a lone child in place, so that a sprite
// with one child (an enemy and its picture) takes no second block and a walk over a crowd of
// them reaches the child in one step. More children move to the heap, growing by doubling.
// As large as a vector; neither copied nor moved (the sprite owning it is neither).
class ChildList {
 public:
  using Child = std::unique_ptr<DisplayObject>;

  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList() {
    // First to last, as a vector does.
    for (std::size_t i = 0; i < _size; ++i) _data[i].reset();
    if (_data != &_one) delete[] _data;
  }

  std::size_t size() const { return _size; }
  // Whether the children are in place (the list has never held more than one).
  bool heldInPlace() const { return _data == &_one; }
  bool empty() const { return _size == 0; }
  Child& operator[](std::size_t i) { return _data[i]; }
  const Child& operator[](std::size_t i) const { return _data[i]; }
  Child& front() { return _data[0]; }
  const Child& front() const { return _data[0]; }
  Child* data() { return _data; }
  const Child* data() const { return _data; }
  Child* begin() { return _data; }
  Child* end() { return _data + _size; }
  const Child* begin() const { return _data; }
  const Child* end() const { return _data + _size; }
  std::reverse_iterator<Child*> rbegin() { return std::reverse_iterator<Child*>(end()); }
  std::reverse_iterator<Child*> rend() { return std::reverse_iterator<Child*>(begin()); }

  // Puts `child` at `index` (at most size()), moving the later ones up.
  void insert(std::size_t index, Child child) {
    if (_size == _capacity) grow();
    for (std::size_t i = _size; i > index; --i) _data[i] = std::move(_data[i - 1]);
    _data[index] = std::move(child);
    ++_size;
  }
  // Takes the child at `index` out, moving the later ones down.
  Child erase(std::size_t index) {
    Child out = std::move(_data[index]);
    for (std::size_t i = index + 1; i < _size; ++i) _data[i - 1] = std::move(_data[i]);
    --_size;
    return out;
  }
  // Keeps the first `count` children (no more than there are), freeing the others in order.
  void shrink(std::size_t count) {
    for (std::size_t i = count; i < _size; ++i) _data[i].reset();
    if (count < _size) _size = std::uint32_t(count);
  }

 private:
  void grow() {
    const std::size_t capacity = 2 * _capacity;
    auto* data = new Child[capacity];
    for (std::size_t i = 0; i < _size; ++i) data[i] = std::move(_data[i]);
    if (_data != &_one) delete[] _data;
    _data = data;
    _capacity = std::uint32_t(capacity);
  }

  Child* _data = &_one;
  std::uint32_t _size = 0, _capacity = 1;
  Child _one;
};

}  // namespace engine
