#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/ScreenHost.hpp"
#include "ui/Screen.hpp"

namespace ui {
class Alert;
class Button;
}  // namespace ui

namespace zandrel::ombrisk::screens {

// The head-up display over a running game: score, lives and time left at the top left, and the
// pause dialog. The world pushes the values; the back key and the app's lifecycle open and close
// the dialog (after pausing or resuming the world themselves).
class Playing : public ui::Screen {
 public:
  static constexpr const char* ID = "Playing";

  explicit Playing(std::shared_ptr<ScreenHost> host);
  ~Playing() override;

  void setScore(int score);
  void setLifes(int lifes);
  // The remaining seconds, shown by their integer part (cut toward zero).
  void setTime(double seconds);
  void setLifesDisplayed(bool displayed);
  void setTimeDisplayed(bool displayed);
  int score() const { return _score; }
  int lifes() const { return _lifes; }
  int time() const { return _time; }

  // Opens the pause dialog unless it is open. Its continue button resumes the world; its cancel
  // button ends the game without a result.
  void showPause();
  // Removes the dialog, if open, as if it had never been answered.
  void hidePause();
  bool pauseShown() const { return _pauseAlert != nullptr; }
  ui::Alert* pauseDialog() const { return _pauseAlert; }

  // The read-outs, for tests and the bot.
  ui::Button* scoreDisplay() const { return _scoreDisplay; }
  ui::Button* lifesDisplay() const { return _lifesDisplay; }
  ui::Button* timeDisplay() const { return _timeDisplay; }

  void dispose() override;

 private:
  ui::Button* makeReadOut(const std::string& icon, float y);
  // The pause dialog's buttons, in their row's order.
  enum class PauseChoice { Continue, Quit };
  void pauseClosed(PauseChoice choice);

  std::shared_ptr<ScreenHost> _host;
  std::int32_t _score = 0;
  std::int32_t _lifes = 0;
  std::int32_t _time = 0;
  ui::Button* _scoreDisplay;
  ui::Button* _lifesDisplay;
  ui::Button* _timeDisplay;
  ui::Alert* _pauseAlert = nullptr;  // borrowed: the alert lives above the stage
};

}  // namespace zandrel::ombrisk::screens
