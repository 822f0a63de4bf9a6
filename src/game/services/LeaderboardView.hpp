#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Signal.hpp"
#include "engine/Sprite.hpp"
#include "game/services/BoardLook.hpp"
#include "game/services/BoardWording.hpp"
#include "game/services/LocalServicesStore.hpp"

namespace ui {
class Label;
class LayoutGroup;
class Theme;
}  // namespace ui

namespace zandrel::ombrisk::services {

// The desktop service's own view of a leaderboard, laid over the whole stage: the board's title,
// its top scores (rank, score, player, date) beside the player's unlocked achievements, each
// named in words, on two framed panels. It swallows every touch while open; a tap anywhere
// closes it. Its texts, buttons and panels wear `theme` (borrowed; nullptr: bare).
class LeaderboardView : public engine::Sprite {
 public:
  LeaderboardView(const ui::Theme* theme, const std::string& title,
                  const std::vector<LocalServicesStore::Score>& scores,
                  const std::vector<LocalServicesStore::Achievement>& achievements,
                  const BoardWording& wording, float stageWidth, float stageHeight);

  // Removes and disposes the view (freed at the end of the frame); emits onClosed once.
  void close();
  bool closed() const { return _closed; }

  // The texts of the score rows and of the achievement rows, top to bottom, for tests and the bot.
  const std::vector<std::string>& scoreRows() const { return _scoreRows; }
  const std::vector<std::string>& achievementRows() const { return _achievementRows; }

  engine::Signal<> onClosed;

  // One kept best game that the player can watch again.
  struct Watch {
    std::string mode;
    int score = 0;
    std::filesystem::path file;
  };
  // Adds a "watch" entry for each game, along the bottom; pressing one calls `watch` with its
  // file and closes the view.
  void addWatchEntries(const std::vector<Watch>& games,
                       std::function<void(const std::filesystem::path&)> watch);
  const std::vector<std::string>& watchRows() const { return _watchRows; }
  // A button at the top right that opens the world board's page (`open`, after this view closes).
  void addWorldButton(const std::string& label, std::function<void()> open);
  // Presses the watch entry at `index`, as a tap does (tests, the bot).
  void pressWatch(std::size_t index);

 private:
  void handleTouch(const engine::TouchEvent& event);
  // One row of each list; the lists hold nothing else but their heading.
  void addScoreRow(ui::LayoutGroup& list, std::size_t rank, const LocalServicesStore::Score& score);
  void addAchievementRow(ui::LayoutGroup& list, const LocalServicesStore::Achievement& achievement,
                         const BoardWording& wording, float width);

  const ui::Theme* _theme;
  std::vector<std::string> _scoreRows;
  std::vector<std::string> _achievementRows;
  std::vector<std::string> _watchRows;
  std::string _watchWord;
  std::vector<std::filesystem::path> _watchFiles;
  std::function<void(const std::filesystem::path&)> _watch;
  boardLook::Tap _tap;
  bool _closed = false;
};

}  // namespace zandrel::ombrisk::services
