#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Signal.hpp"

namespace platform {
class App;
}
namespace engine {
class Stage;
}
namespace ui {
class Theme;
}
namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

class RecordKeeper;
class ServicesHub;
namespace services {
class WorldBoard;
class WorldPage;
}  // namespace services

// The world board as the player meets it: finished games go up once the player has agreed to
// share scores, its page opens beside the local leaderboard, and its entries' recordings come
// down to be watched. Without a board (no service set, or an offline run) none of it happens.
class WorldScores {
 public:
  // All are borrowed and outlive the part; the page and the question open on `stage`. The
  // entries' recordings are kept in `storageDir`/world.
  WorldScores(engine::Stage& stage, const ui::Theme* theme, const lang::Lang& lang,
              RecordKeeper& keeper, ServicesHub& hub, platform::App* app,
              std::filesystem::path storageDir);
  // The last submission may still be under way (the service replays a game before it answers):
  // it gets a moment to leave.
  ~WorldScores();

  // Uses the board at `service` from now on.
  void open(const std::string& service, long timeoutMs);
  // The world board, or nullptr when none is open.
  services::WorldBoard* board() const { return _board.get(); }
  // The board's open page, or nullptr.
  services::WorldPage* page() const;

  // Once a frame: the board's answers come here.
  void update();

  // A finished game's recording has been kept in `file`: when it beats the best the player has
  // entered on the board, it goes up in the background, once the player has agreed to share
  // scores (asked once, at the first such game; kept in the record as "shareScores" and
  // changeable in the options).
  void recordingKept(const std::string& mode, long long score, const std::filesystem::path& file);
  // The local leaderboard of `mode` has opened: it gets a button for the board's page.
  void offerPage(const std::string& mode);

 private:
  void submit(const std::string& mode, long long score, const std::filesystem::path& file);
  void openPage(const std::string& mode);
  void watch(const std::string& id);

  engine::Stage& _stage;
  const ui::Theme* _theme;
  const lang::Lang& _lang;
  RecordKeeper& _keeper;
  ServicesHub& _hub;
  platform::App* _app;
  std::filesystem::path _storageDir;
  std::unique_ptr<services::WorldBoard> _board;
  bool _askingToShare = false;            // the question is open
  std::filesystem::path _waitingToShare;  // the game it was asked for
  long long _waitingScore = 0;
  services::WorldPage* _page = nullptr;  // the open page, alive while `_pageLife` is
  std::weak_ptr<void> _pageLife;
  std::vector<platform::Connection> _hooks;
};

}  // namespace zandrel::ombrisk
