#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sprite.hpp"
#include "game/services/BoardLook.hpp"
#include "game/services/WorldBoard.hpp"
#include "platform/Signal.hpp"

namespace platform {
class App;
}  // namespace platform

namespace ui {
class LayoutGroup;
class Theme;
}  // namespace ui

namespace zandrel::ombrisk::services {

// The world board of one mode, laid over the whole stage beside the local leaderboard: the top
// entries (rank, score, name, date) with a "watch" button each, and the player's own rank. It
// says that it is asking until the board's answer comes, or that the board cannot be reached.
// A tap outside the buttons closes it, and so does the back key (Escape, a phone's Back, a pad's
// B) once the page takes it from the app. Its texts and panel wear `theme` (borrowed; nullptr:
// bare).
class WorldPage : public engine::Sprite {
 public:
  struct Wording {
    std::string title;        // "World: Duzevivaz"
    std::string loading;      // while the answer is under way
    std::string unavailable;  // when none came
    std::string ownRank;      // "Your rank"
    std::string watch;        // the watch buttons
  };

  WorldPage(const ui::Theme* theme, Wording wording, float stageWidth, float stageHeight);

  // The board's answer: its entries and, when the player has one there, the player's entry.
  void setEntries(const std::vector<WorldBoard::Entry>& entries,
                  const std::optional<WorldBoard::Entry>& own);
  void setUnavailable();

  // Called with an entry's id when its watch button is pressed; the page closes first.
  std::function<void(const std::string& id)> onWatch;
  void pressWatch(std::size_t index);
  // While the page is open, the back key of `app` (borrowed; it outlives the page) closes it and
  // goes no further; once the page is closed the key is the game's again.
  void takeBackKey(platform::App& app);
  // Removes and disposes the page (freed at the end of the frame).
  void close();
  bool closed() const { return _closed; }

  // The texts of the rows, top to bottom, and of the status line (tests, the bot).
  const std::vector<std::string>& rows() const { return _rows; }
  const std::string& status() const { return _status; }

 private:
  void setStatus(const std::string& text);
  void handleTouch(const engine::TouchEvent& event);

  const ui::Theme* _theme;
  Wording _wording;
  ui::LayoutGroup* _list = nullptr;
  std::vector<std::string> _rows;
  std::vector<std::string> _ids;
  std::string _status;
  boardLook::Tap _tap;
  bool _closed = false;
  platform::Connection _backKey;
};

}  // namespace zandrel::ombrisk::services
