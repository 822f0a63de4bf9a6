/*
 * Offers finished games to a shared board and shows that board in a page on the stage.
 * recordingKept decides whether a game is worth sending and whether the player agreed, and submit
 * sends the recording; a verified answer puts the best score and entry id into the record, where
 * recordingKept and openPage read them later. watch stores a chosen recording and passes it to the
 * local game services. Until open has made the board, none of this does anything, and afterwards
 * update has to run for the answers to arrive.
 */
#include "game/WorldScores.hpp"

#include <fstream>
#include <optional>
#include <utility>

#include "engine/Stage.hpp"
#include "game/RecordKeeper.hpp"
#include "game/ServicesHub.hpp"
#include "game/lang/Lang.hpp"
#include "game/services/LeaderboardView.hpp"
#include "game/services/LocalGameServices.hpp"
#include "game/services/WorldBoard.hpp"
#include "game/services/WorldPage.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "ui/Alert.hpp"

namespace zandrel::ombrisk {

WorldScores::WorldScores(engine::Stage& stage, const ui::Theme* theme, const lang::Lang& lang,
                         RecordKeeper& keeper, ServicesHub& hub, platform::App* app,
                         std::filesystem::path storageDir)
    : _stage(stage),
      _theme(theme),
      _lang(lang),
      _keeper(keeper),
      _hub(hub),
      _app(app),
      _storageDir(std::move(storageDir)) {}

WorldScores::~WorldScores() {
  // A submission's completion may run during this wait and writes to the record, so the keeper
  // must still exist when this object is destroyed.
  if (_board) _board->finish(5000);
}

void WorldScores::open(const std::string& service, long timeoutMs) {
  _board = std::make_unique<services::WorldBoard>(service, timeoutMs);
}

void WorldScores::update() {
  if (_board) _board->update();
}

services::WorldPage* WorldScores::page() const {
  // The stage owns the page, so _page can be left pointing at a deleted one. The lifetime is
  // tested first, and the pointer is not touched once that has expired. A page that is closed but
  // not yet deleted counts as none too.
  return _pageLife.expired() || !_page || _page->closed() ? nullptr : _page;
}

void WorldScores::offerPage(const std::string& mode) {
  // The button has a place only in the local services' leaderboard view; with other services, or
  // no such view, nothing is offered. The mode is captured by value because the button is pressed
  // after this call has returned.
  auto* local = dynamic_cast<services::LocalGameServices*>(&_hub.gameServices());
  if (!_board || !local || !local->leaderboardView()) return;
  local->leaderboardView()->addWorldButton(_lang.getLang("world-page"),
                                           [this, mode] { openPage(mode); });
}

void WorldScores::recordingKept(const std::string& mode, long long score,
                                const std::filesystem::path& file) {
  // The bar is the best score the board has verified, not the best one sent, so a refused game
  // does not raise it. With 5,000 entered, another 5,000 stops here and 5,001 goes on.
  if (!_board || score <= 0 || score <= _keeper.counter("worldBest-" + mode)) return;
  std::optional<nlohmann::json> share = _keeper.getGlobalVar("shareScores");
  // A stored refusal also ends here, without a new question. A value that is missing or not a
  // boolean counts as not yet asked.
  if (share && share->is_boolean()) {
    if (share->get<bool>()) submit(mode, score, file);
    return;
  }
  // Asked once: the answer stays in the record. A game that ends while the question is open
  // waits for the same answer.
  _waitingToShare = file;
  _waitingScore = score;
  if (_askingToShare) return;
  _askingToShare = true;
  ui::Alert* ask =
      ui::Alert::show(_stage, _theme, _lang.getLang("world-share-ask"),
                      {_lang.getLang("world-share-yes"), _lang.getLang("world-share-no")});
  // Button 0 is the yes, the first in the list above; any other index is stored as a refusal and
  // nothing is sent.
  _hooks.push_back(ask->onChosen.connect([this, mode](std::size_t button) {
    _askingToShare = false;
    _keeper.setGlobalVar("shareScores", button == 0);
    _keeper.save(false);
    if (button == 0) submit(mode, _waitingScore, std::exchange(_waitingToShare, {}));
  }));
}

void WorldScores::submit(const std::string& mode, long long score,
                         const std::filesystem::path& file) {
  // The board gets only the recording, the player's id and the name; mode and score stay behind
  // for the answer. A file that cannot be read within the size limit is logged and given up, and
  // the stored best stays as it was.
  std::string error;
  std::optional<std::string> bytes =
      platform::readBounded(file, services::WorldBoard::largestRecording, error);
  if (!bytes) {
    platform::log("world board: " + error);
    return;
  }
  // Without a player id in the record the game goes out under "0", and without a stored name as
  // "Player".
  std::string player = Record::isSet(_keeper.getGlobalVar("playerUID"))
                           ? std::to_string(_keeper.counter("playerUID"))
                           : std::string("0");
  std::optional<nlohmann::json> name = _keeper.getGlobalVar("activePlayerName");
  std::string shown = name && name->is_string() ? name->get<std::string>() : "Player";
  // The board is the game's own: its completions come from this game's frames, or from its
  // last wait in the destructor, never after.
  _board->submit(*bytes, player, shown, [this, mode, score](const auto& answer) {
    if (!answer.verified) {
      platform::log("world board: the game was not entered (" + std::to_string(answer.status) +
                    ": " + answer.reason + ")");
      return;
    }
    // The best entered on the board, which a later game must beat to go up, and its entry.
    if (score > _keeper.counter("worldBest-" + mode)) {
      // Compared again because several submissions can be under way: if 9,000 is entered first and
      // the answer for 7,000 follows, the later answer changes neither value. Both are set
      // together, so the entry id belongs to the best score.
      _keeper.setGlobalVar("worldBest-" + mode, score);
      _keeper.setGlobalVar("worldEntry-" + mode, answer.id);
    }
    platform::log("world board: entered at rank " + std::to_string(answer.rank));
    _keeper.save(false);
  });
}

void WorldScores::openPage(const std::string& mode) {
  if (!_board) return;
  services::WorldPage::Wording wording{
      _lang.getLang("world-page") + ": " + mode, _lang.getLang("world-loading"),
      _lang.getLang("world-unavailable"), _lang.getLang("world-own-rank"),
      _lang.getLang("world-watch")};
  auto made = std::make_unique<services::WorldPage>(_theme, wording, _stage.stageWidth(),
                                                    _stage.stageHeight());
  made->onWatch = [this](const std::string& id) { watch(id); };
  if (_app) made->takeBackKey(*_app);
  // Taken before the move below, which leaves made empty. From then on the stage owns the page,
  // and _page should be read through page().
  _pageLife = made->lifetime();
  _page = _stage.addChild(std::move(made));
  std::optional<nlohmann::json> own = _keeper.getGlobalVar("worldEntry-" + mode);
  std::string ownId = own && own->is_string() ? own->get<std::string>() : std::string();
  // The board's completions come from this game's frames; the page may have closed meanwhile.
  _board->board(mode, 20, "", [this, mode, ownId](bool ok, const auto& entries) {
    if (!page()) return;
    if (!ok) return page()->setUnavailable();
    if (ownId.empty()) return page()->setEntries(entries, std::nullopt);
    // The player's own entry is asked for separately, and the list waits in the capture as a copy
    // until that answer is in. If it fails or comes back empty, the list is shown without an own
    // entry.
    _board->board(mode, 1, ownId, [this, entries](bool found, const auto& mine) {
      if (!page()) return;
      std::optional<services::WorldBoard::Entry> entry;
      if (found && !mine.empty()) entry = mine.front();
      page()->setEntries(entries, entry);
    });
  });
}

void WorldScores::watch(const std::string& id) {
  if (!_board) return;
  _board->recording(id, [this, id](bool ok, const std::string& bytes) {
    // The file name below takes the first 16 characters of the id, so a shorter one is treated
    // like a recording that did not come.
    if (!ok || id.size() < 16) {
      platform::log("world board: the recording of " + id + " did not come");
      return;
    }
    // Kept beside the player's own recordings, under the entry's name, for the watch window.
    std::error_code ec;
    std::filesystem::path folder = _storageDir / "world";
    // The error code keeps this call from throwing and is not read: if the folder is missing, the
    // file does not open and the stream test below reports it.
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = folder / (id.substr(0, 16) + ".ombrisk-replay");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered, so a full disk shows in the test that follows;
    // testing before the close could miss it.
    out.close();
    if (!out) {
      platform::log("world board: cannot keep the recording in " + file.string());
      return;
    }
    if (auto* local = dynamic_cast<services::LocalGameServices*>(&_hub.gameServices()))
      local->watch(file);
  });
}

}  // namespace zandrel::ombrisk
