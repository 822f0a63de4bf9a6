/*
 * Runs linear property tweens and delayed calls from one list that advance() walks in order of
 * creation. The tween() overloads and delayedCall() build the same kind of record and pass it to
 * add(), which indexes it by id and, for property tweens, by object key. Cancelling, take-over,
 * completion, an exception and an expired life token all just set a finished flag; endPass() then
 * unindexes and destroys the record. Both indexes hold raw pointers to records the lists own, so
 * forget() has to run before a record is destroyed.
 */
#include "engine/Juggler.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/DisplayObject.hpp"

namespace engine {

std::weak_ptr<void> forever() {
  // The static shared_ptr keeps the token alive until program exit, so weak pointers to it do not
  // expire before then.
  static auto token = std::make_shared<int>(0);
  return token;
}

namespace {
Juggler::Property displayProperty(DisplayObject& o, const Juggler::Target& t) {
  // The accessors capture a bare pointer; step() checks the life token before each set so that
  // they are not called on a dead object.
  DisplayObject* p = &o;
  const std::string& n = t.name;
  if (n == "alpha")
    return {n, [p] { return p->alpha(); }, [p](double v) { p->setAlpha(float(v)); }, t.to};
  if (n == "x") return {n, [p] { return p->x(); }, [p](double v) { p->setX(float(v)); }, t.to};
  if (n == "y") return {n, [p] { return p->y(); }, [p](double v) { p->setY(float(v)); }, t.to};
  if (n == "width")
    return {n, [p] { return p->width(); }, [p](double v) { p->setWidth(float(v)); }, t.to};
  if (n == "height")
    return {n, [p] { return p->height(); }, [p](double v) { p->setHeight(float(v)); }, t.to};
  if (n == "scaleX")
    return {n, [p] { return p->scaleX(); }, [p](double v) { p->setScaleX(float(v)); }, t.to};
  if (n == "scaleY")
    return {n, [p] { return p->scaleY(); }, [p](double v) { p->setScaleY(float(v)); }, t.to};
  if (n == "rotation")
    return {n, [p] { return p->rotation(); }, [p](double v) { p->setRotation(float(v)); }, t.to};
  throw std::invalid_argument("no tweenable property named " + n);
}
}  // namespace

Juggler::Id Juggler::tween(DisplayObject& target, double seconds, std::vector<Target> targets,
                           std::function<void()> onComplete) {
  std::vector<Property> properties;
  properties.reserve(targets.size());
  for (const Target& t : targets) properties.push_back(displayProperty(target, t));
  return tween(&target, target.lifetime(), seconds, std::move(properties), std::move(onComplete));
}

Juggler::Id Juggler::tween(const void* key, std::weak_ptr<void> life, double seconds,
                           std::vector<Property> properties, std::function<void()> onComplete) {
  auto t = std::make_unique<Tween>();
  t->key = key;
  t->life = std::move(life);
  t->duration = std::max(0.0, seconds);
  for (auto& p : properties) {
    // The start value is read now, not on the first step, so later changes to the property do not
    // move the start of the tween.
    double from = p.get();
    t->channels.push_back({std::move(p), from, true});
  }
  t->onComplete = std::move(onComplete);
  return add(std::move(t));
}

Juggler::Id Juggler::delayedCall(double seconds, std::function<void()> action,
                                 std::weak_ptr<void> life) {
  auto t = std::make_unique<Tween>();
  t->key = nullptr;
  t->life = std::move(life);
  t->duration = std::max(0.0, seconds);
  t->onComplete = std::move(action);
  t->delayOnly = true;
  return add(std::move(t));
}

Juggler::Id Juggler::add(std::unique_ptr<Tween> tween) {
  tween->id = ++_nextId;
  // Take-over runs before the new tween is indexed; otherwise it would find itself under its key
  // and switch off its own channels.
  if (!tween->delayOnly) takeOver(*tween);
  Id id = tween->id;
  _byId[id] = tween.get();
  if (!tween->delayOnly) _byKey[tween->key].push_back(tween.get());
  (_advancing ? _pending : _tweens).push_back(std::move(tween));
  return id;
}

void Juggler::forget(const Tween& tween) {
  _byId.erase(tween.id);
  if (tween.delayOnly) return;
  auto it = _byKey.find(tween.key);
  if (it == _byKey.end()) return;
  // Compares addresses, so the tween must still exist here. Dropping an emptied key keeps the map
  // from growing with every object ever animated.
  std::erase(it->second, &tween);
  if (it->second.empty()) _byKey.erase(it);
}

void Juggler::takeOver(const Tween& fresh) {
  auto it = _byKey.find(fresh.key);
  if (it == _byKey.end()) return;
  for (Tween* t : it->second) {
    // Finished tweens stay indexed until the end of a pass, so they have to be skipped here.
    if (t->finished) continue;
    bool anyLeft = false;
    for (auto& c : t->channels) {
      for (const auto& f : fresh.channels) {
        if (c.active && c.property.name == f.property.name) c.active = false;
      }
      anyLeft = anyLeft || c.active;
    }
    // If the old tween moves x and y and the new one only x, the old one goes on with y; if the
    // new one moves both, the old one ends here and its onComplete is not run.
    if (!anyLeft) t->finished = true;
  }
}

void Juggler::remove(Id id) {
  auto it = _byId.find(id);
  // Only marks the tween, which keeps the lists and indexes intact when a callback calls this in
  // the middle of a pass. An unknown id is ignored.
  if (it != _byId.end()) it->second->finished = true;
}

void Juggler::removeTweens(const void* key) {
  auto it = _byKey.find(key);
  if (it != _byKey.end()) {
    for (Tween* t : it->second) t->finished = true;
  }
  // Delayed calls carry no object key; a null key names them all.
  if (key == nullptr) {
    for (auto& [id, t] : _byId) {
      if (t->key == nullptr) t->finished = true;
    }
  }
}

bool Juggler::contains(Id id) const {
  auto it = _byId.find(id);
  return it != _byId.end() && !it->second->finished;
}

bool Juggler::hasTweens(const void* key) const {
  auto it = _byKey.find(key);
  if (it == _byKey.end()) return false;
  for (const Tween* t : it->second) {
    if (!t->finished && !t->life.expired()) return true;
  }
  return false;
}

std::size_t Juggler::size() const {
  std::size_t n = 0;
  // Tweens with an expired token are left out even before a pass has marked them finished.
  for (auto& [id, t] : _byId) n += (!t->finished && !t->life.expired()) ? 1 : 0;
  return n;
}

void Juggler::advance(double seconds) {
  // From here add() puts new tweens in _pending, so _tweens cannot reallocate under the loop while
  // a callback creates more.
  _advancing = true;
  // The pass ends as usual whatever a tween throws.
  struct EndOfPass {
    Juggler& juggler;
    ~EndOfPass() { juggler.endPass(); }
  } endOfPass{*this};
  std::exception_ptr firstError;
  // Index loop: the list itself does not change during the pass; new tweens wait in _pending.
  for (std::size_t i = 0; i < _tweens.size(); ++i) {
    Tween& t = *_tweens[i];
    if (t.finished) continue;
    try {
      step(t, seconds);
    } catch (...) {
      // A tween that threw has ended; the others still get their time.
      t.finished = true;
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

void Juggler::step(Tween& t, double seconds) {
  if (t.life.expired()) {
    t.finished = true;
    return;
  }
  t.elapsed += seconds;
  // A duration of 0 completes on the first step and avoids the division.
  double ratio = t.duration <= 0 ? 1.0 : std::min(1.0, t.elapsed / t.duration);
  for (auto& c : t.channels) {
    if (!c.active) continue;
    // From 10 to 20 over 2 seconds, 0.5 elapsed gives a ratio of 0.25 and the value 12.5. At the
    // end the target value is set directly, so rounding leaves no remainder.
    c.property.set(ratio >= 1.0 ? c.property.to : c.from + (c.property.to - c.from) * ratio);
    // A setter may itself end the target's life; the remaining channels would then write through a
    // dangling pointer.
    if (t.life.expired()) break;
  }
  // A setter may also have removed this tween, in which case the completion is not called.
  if (ratio >= 1.0 && !t.finished) {
    // Marked before the callback runs, so that inside it contains() already says false and a
    // follow-up tween on the same object passes over this one.
    t.finished = true;
    if (t.onComplete && !t.life.expired()) {
      // Moved into a local so that the callback and what it captured are released on return, not
      // at the end of the pass.
      auto done = std::move(t.onComplete);
      done();
    }
  }
}

void Juggler::endPass() {
  _advancing = false;
  std::erase_if(_tweens, [this](const std::unique_ptr<Tween>& t) {
    if (t->finished) forget(*t);
    return t->finished;
  });
  // Tweens cancelled while waiting are moved across too; the next advance skips them and its end
  // removes them.
  for (auto& t : _pending) _tweens.push_back(std::move(t));
  _pending.clear();
}

}  // namespace engine
