#pragma once

#include <memory>

#include "game/screens/ScreenHost.hpp"
#include "ui/Screen.hpp"

namespace engine {
class TiledImage;
}
namespace ui {
class Button;
class Label;
class LayoutGroup;
class ScrollContainer;
}  // namespace ui

namespace zandrel::ombrisk::screens {

// The result of a game: the mode's name, the score counting up from 0 and the lifetime total
// from its old value, both over one second, the new-highscore and new-ship lines when earned,
// and the button back to the menu, which asks the game to return to the menu.
class Debrief : public ui::Screen {
 public:
  static constexpr const char* ID = "Debrief";
  static constexpr double countSeconds = 1;

  explicit Debrief(std::shared_ptr<ScreenHost> host);
  ~Debrief() override;

  // Called once, right after the screen is shown (later calls change nothing). bestScore is the
  // mode's highscore before this game (2147483647 for a mode that keeps none); oldTotalPoints the
  // total before it.
  void showScore(int modeID, int oldTotalPoints, int score, int bestScore);

  // The counted values; each write shows its integer part, cut toward zero.
  double score() const { return _scoreValue; }
  void setScore(double value);
  double totalScore() const { return _totalScoreValue; }
  void setTotalScore(double value);

  ui::Button* backButton() const { return _return; }
  // What showScore put up: the big numbers, and the two lines when they are shown (else nullptr).
  ui::Label* scoreLabel() const { return _scoreLabel; }
  ui::Label* totalScoreLabel() const { return _totalScoreLabel; }
  ui::Label* newHighscoreLabel() const { return _newHighscore; }
  ui::Label* newShipLabel() const { return _newShip; }

 private:
  std::unique_ptr<ui::LayoutGroup> makeBlock() const;

  std::shared_ptr<ScreenHost> _host;
  double _scoreValue = 0;
  double _totalScoreValue = 0;
  engine::TiledImage* _tiles = nullptr;
  ui::ScrollContainer* _mainGroup = nullptr;
  ui::Label* _scoreLabel = nullptr;
  ui::Label* _totalScoreLabel = nullptr;
  ui::Label* _newHighscore = nullptr;
  ui::Label* _newShip = nullptr;
  // Made with the screen, placed by showScore.
  std::unique_ptr<ui::Button> _returnOwned;
  ui::Button* _return;
};

}  // namespace zandrel::ombrisk::screens
