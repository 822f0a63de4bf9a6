#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/Juggler.hpp"
#include "platform/Timers.hpp"

struct SDL_Renderer;

namespace engine {

class DisplayObject;
class FontLibrary;
class Stage;

// What the nodes of one stage share: the renderer they upload to, the fonts their text is set
// in, the juggler that runs their tweens, the one-shot timers of the app's clock and the queue of
// nodes freed at the end of the frame. The engine owns one for its stage; a test may make one alone
// for a stage of its own. A node reaches it through its stage (`stage()->context()`); a node on no
// stage has none.
class Context {
 public:
  // The renderer is borrowed (nullptr: nothing is drawn or uploaded). The timers are borrowed
  // from the app that fires them; without them the context keeps timers of its own.
  explicit Context(SDL_Renderer* renderer = nullptr, platform::Timers* timers = nullptr);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  SDL_Renderer* renderer() const { return _renderer; }
  Juggler& juggler() { return _juggler; }
  platform::Timers& timers() { return *_timers; }
  // Opened on first use, with their glyph atlas on this context's renderer.
  FontLibrary& fonts();

  // Frees a removed node at the end of the frame, so that it may be the caller of its own
  // removal.
  void releaseLater(std::unique_ptr<DisplayObject> object);
  // The end of a frame: frees everything queued by releaseLater. The engine calls it once per
  // frame.
  void endFrame() { flushReleases(); }
  // Frees everything queued.
  void flushReleases();
  std::size_t pendingReleases() const { return _releases.size(); }

  // What a layer above keeps per stage without the engine naming its type (the ui's touch
  // claims): one T per context, made on first use, gone with the context.
  template <class T>
  T& share() {
    std::shared_ptr<void>& slot = _shares[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  SDL_Renderer* _renderer;  // borrowed
  Juggler _juggler;
  std::unique_ptr<FontLibrary> _fonts;
  std::unique_ptr<platform::Timers> _ownTimers;
  platform::Timers* _timers;  // the app's, or _ownTimers
  std::unordered_map<std::type_index, std::shared_ptr<void>> _shares;
  std::vector<std::unique_ptr<DisplayObject>> _releases;
  std::vector<std::unique_ptr<DisplayObject>> _releasing;
};

}  // namespace engine
