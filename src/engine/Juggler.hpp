#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class DisplayObject;

// Animates numeric properties over time, linearly, with an optional completion callback.
// A new tween of a property takes over from a running tween of the same property on the same
// object (the old tween keeps its other properties; emptied, it ends without calling back).
// Tweens hold their target's lifetime token: once the target is disposed or destroyed they end
// silently. Tweens and delayed calls created during an advance start on the next advance.
class Juggler {
 public:
  using Id = std::uint64_t;
  struct Property {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
    double to = 0;
  };
  struct Target {
    std::string name;  // "alpha", "x", "y", "width", "height", "scaleX", "scaleY", "rotation"
    double to = 0;
  };

  // Tweens of a display object's own properties.
  Id tween(DisplayObject& target, double seconds, std::vector<Target> targets,
           std::function<void()> onComplete = {});
  // Tweens of any numeric properties of an object identified by `key`, alive while `life` is.
  Id tween(const void* key, std::weak_ptr<void> life, double seconds,
           std::vector<Property> properties, std::function<void()> onComplete = {});
  // Calls `action` after `seconds`, unless `life` has expired by then.
  Id delayedCall(double seconds, std::function<void()> action, std::weak_ptr<void> life);

  void remove(Id id);
  void removeTweens(const void* key);
  bool contains(Id id) const;
  bool hasTweens(const void* key) const;
  std::size_t size() const;

  // Advances every running tween by `seconds` of real time. A tween whose completion (or
  // property) throws ends there; every other tween still advances, and the first such error
  // leaves this call afterwards.
  void advance(double seconds);

 private:
  struct Channel {
    Property property;
    double from = 0;
    bool active = true;
  };
  struct Tween {
    Id id;
    const void* key;
    std::weak_ptr<void> life;
    double duration;
    double elapsed = 0;
    std::vector<Channel> channels;
    std::function<void()> onComplete;
    bool finished = false;
    bool delayOnly = false;
  };
  void takeOver(const Tween& fresh);
  Id add(std::unique_ptr<Tween> tween);
  void forget(const Tween& tween);
  void step(Tween& tween, double seconds);
  void endPass();

  std::vector<std::unique_ptr<Tween>> _tweens;
  std::vector<std::unique_ptr<Tween>> _pending;
  // Every tween of both lists by id, and the property tweens by object, so that a new tween's
  // take-over looks at that object's tweens only (a burst starts dozens of tweens at once).
  std::unordered_map<Id, Tween*> _byId;
  std::unordered_map<const void*, std::vector<Tween*>> _byKey;
  Id _nextId = 0;
  bool _advancing = false;
};

// A lifetime token that never expires, for delayed calls that belong to nothing.
std::weak_ptr<void> forever();

}  // namespace engine
