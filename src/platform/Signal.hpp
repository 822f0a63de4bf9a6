#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A one-to-many callback list. Listeners may be added or removed while the signal is being
// emitted: a listener removed during an emit is not called afterwards, one added during an emit
// is called from the next emit on.
template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id connect(Slot slot) {
    auto entry = std::make_shared<Entry>(Entry{++_nextId, std::move(slot), true});
    _entries.push_back(entry);
    return entry->id;
  }

  void disconnect(Id id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->connected = false;
        _entries.erase(it);
        return;
      }
    }
  }

  void clear() {
    for (auto& e : _entries) e->connected = false;
    _entries.clear();
  }

  bool empty() const { return _entries.empty(); }
  std::size_t size() const { return _entries.size(); }

  void emit(Args... args) const {
    if (_entries.empty()) return;
    auto snapshot = _entries;
    for (auto& e : snapshot) {
      if (e->connected) e->slot(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    Slot slot;
    bool connected;
  };
  std::vector<std::shared_ptr<Entry>> _entries;
  Id _nextId = 0;
};

}  // namespace platform
