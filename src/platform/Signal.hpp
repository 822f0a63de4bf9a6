#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// One listener's place in a callback list (a Signal, the app's key handlers): whether it is
// still to be called.
struct ListenerLink {
  bool connected = true;
};

// The link between a callback list and one listener, held by the listener: destroying it (or
// calling disconnect()) unhooks the listener, so no callback outlives what it captured. Move-only;
// it may outlive the list it came from, and then does nothing.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<ListenerLink> link) : _link(std::move(link)) {}
  ~Connection() { disconnect(); }
  Connection(Connection&& other) noexcept : _link(std::exchange(other._link, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      _link = std::exchange(other._link, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void disconnect() {
    if (auto link = _link.lock()) link->connected = false;
    _link.reset();
  }
  bool connected() const {
    auto link = _link.lock();
    return link && link->connected;
  }

 private:
  std::weak_ptr<ListenerLink> _link;
};

// A one-to-many callback list. Listeners may be added or removed while the signal is being
// emitted: a listener removed during an emit is not called afterwards, one added during an emit
// is called from the next emit on. Each listener stays hooked as long as the Connection that
// connect() returned lives.
template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { clear(); }

  Connection connect(Slot slot) {
    compact();
    auto entry = std::make_shared<Entry>();
    entry->slot = std::move(slot);
    if (!_entries) _entries = std::make_unique<Entries>();
    _entries->push_back(entry);
    return Connection(entry);
  }

  // Unhooks every listener.
  void clear() {
    if (!_entries) return;
    for (auto& e : *_entries) e->connected = false;
    _entries->clear();
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const {
    if (!_entries) return 0;
    return std::size_t(
        std::count_if(_entries->begin(), _entries->end(), [](auto& e) { return e->connected; }));
  }

  // Calls every listener in the order they connected. One that throws does not keep the others
  // from their call: once all have run, the first error goes on to the emitter.
  void emit(Args... args) const {
    compact();
    if (!_entries || _entries->empty()) return;
    // A copy: listeners may connect or disconnect from inside their call.
    auto snapshot = *_entries;
    std::exception_ptr firstError;
    for (auto& e : snapshot) {
      if (!e->connected) continue;
      try {
        e->slot(args...);
      } catch (...) {
        if (!firstError) firstError = std::current_exception();
      }
    }
    if (firstError) std::rethrow_exception(firstError);
  }

 private:
  struct Entry : ListenerLink {
    Slot slot;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;
  // Drops the entries of listeners that have gone (never during an emit's own loop: it walks a
  // copy).
  void compact() const {
    if (_entries) std::erase_if(*_entries, [](auto& e) { return !e->connected; });
  }

  // Made at the first connect: most signals (a display node's touches) never get a listener, and
  // a signal is then one pointer wide, so that a node's parent, token and signals share the
  // node's first cache line, which is all that disposing it reads and writes.
  mutable std::unique_ptr<Entries> _entries;
};

}  // namespace platform
