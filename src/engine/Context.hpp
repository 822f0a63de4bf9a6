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
  // removal (or of the world's that is running it).
  void releaseLater(std::unique_ptr<DisplayObject> object);
  // Frees a removed node at the end of this frame or of a later one, `releasesPerFrame` such
  // nodes a frame in the order they came, so that a crowd of thousands leaving at once does not
  // cost one frame all of its freeing. Only for nodes whose destruction reaches nothing outside
  // their own subtree (a world's enemies and shots).
  void releaseGradually(std::unique_ptr<DisplayObject> object);
  // Makes room for `more` gradual releases at once (a world removing thousands of enemies).
  void reserveGradualReleases(std::size_t more);
  // The end of a frame: frees everything queued by releaseLater and the next gradual ones. The
  // engine calls it once per frame.
  void endFrame();
  // Frees everything queued, the gradual releases included.
  void flushReleases();
  std::size_t pendingReleases() const {
    return _releases.size() + (_gradual.size() - _gradualFrom);
  }
  static constexpr std::size_t releasesPerFrame = 2048;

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
  std::vector<std::unique_ptr<DisplayObject>> _gradual;  // freed from _gradualFrom on
  std::size_t _gradualFrom = 0;
  void _freeReleases();
  void _freeGradually(std::size_t most);
};

}  // namespace engine
