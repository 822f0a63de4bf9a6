/*
 * Queues service events and raises them later, and picks the service for the platform at compile
 * time. A subclass calls post() when something has happened and deliverQueued() from its update(),
 * which runs beforeRaise() and then the matching signal for each event. Both work on one unlocked
 * queue, so they belong on the same thread.
 */
#include "game/services/GameServices.hpp"

#include <utility>

#ifdef OMBRISK_ANDROID
#include "game/services/AndroidGameServices.hpp"
#else
#include "game/services/LocalGameServices.hpp"
#endif

namespace zandrel::ombrisk::services {

namespace {
// The names stand in the order of GameServices::Event, whose value is the index; a new event needs
// its name at the same place. The parameter is an int because the enum is protected.
const char* typeOf(int event) {
  static const char* const types[] = {"initialized", "signInFailed", "signInSucceeded"};
  return types[event];
}
}  // namespace

GameServices::~GameServices() = default;

void GameServices::post(Event event, nlohmann::json details) {
  // Setting a key on an array or a plain value would throw, so such details are replaced by an
  // empty object.
  if (!details.is_object()) details = nlohmann::json::object();
  details["type"] = typeOf(int(event));
  _queued.push_back({event, std::move(details)});
}

void GameServices::deliverQueued() {
  // Only what was queued before: a listener that causes another event sees it next frame.
  std::vector<Queued> due;
  due.swap(_queued);
  for (const Queued& queued : due) {
    beforeRaise(queued.event, queued.details);
    switch (queued.event) {
      case Event::Initialized:
        onInitialized.emit(queued.details);
        break;
      case Event::SignInFailed:
        onSignInFailed.emit(queued.details);
        break;
      case Event::SignInSucceeded:
        onSignInSucceeded.emit(queued.details);
        break;
    }
  }
}

std::unique_ptr<GameServices> makeGameServices(const std::filesystem::path& storageDir,
                                               platform::App* app, engine::Stage* stage,
                                               const ui::Theme* theme) {
#ifdef OMBRISK_ANDROID
  (void)storageDir;
  (void)app;
  (void)stage;
  (void)theme;
  return std::make_unique<AndroidGameServices>();
#else
  LocalGameServices::Options options;
  options.app = app;
  options.stage = stage;
  options.theme = theme;
  return std::make_unique<LocalGameServices>(storageDir, std::move(options));
#endif
}

}  // namespace zandrel::ombrisk::services
