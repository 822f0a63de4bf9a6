/*
 * Shows the pushed score, lives and time as icon buttons that take no touches, and runs the pause
 * dialog. The dialog lives on the host's stage, not among this screen's children, so the screen
 * keeps a borrowed pointer that is non-null only while the dialog is open. An answer clears that
 * pointer and then resumes or quits the world through the host; hidePause closes the dialog
 * without either.
 */
#include "game/screens/Playing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Image.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::screens {

namespace {
constexpr float readOutX = 10;

// A real number as a 32-bit integer, cut toward zero (and held within the type's range).
std::int32_t truncated(double value) {
  // NaN passes through clamp unchanged, and casting it to an integer is undefined, so it is caught
  // first.
  if (std::isnan(value)) return 0;
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  // Clamping precedes the cast because an out-of-range cast is undefined: 59.9 gives 59, -0.5
  // gives 0 and 3e9 gives 2147483647.
  return std::int32_t(std::trunc(std::clamp(value, low, high)));
}
}  // namespace

Playing::Playing(std::shared_ptr<ScreenHost> host) : _host(std::move(host)) {
  _scoreDisplay = makeReadOut("score", 10);
  _lifesDisplay = makeReadOut("lives", 90);
  _timeDisplay = makeReadOut("time", 170);
}

// The alert is not a child of this screen, so it must be closed here or it would outlive the
// screen its handler points to.
Playing::~Playing() {
  hidePause();
}

ui::Button* Playing::makeReadOut(const std::string& icon, float y) {
  auto readOut = std::make_unique<ui::Button>(_host->theme(), "0", ui::Theme::labelStyle);
  readOut->setIcon(std::make_unique<engine::Image>(_host->texture(icon)));
  readOut->setPosition(readOutX, y);
  readOut->setTouchable(false);
  return addChild(std::move(readOut));
}

void Playing::setScore(int score) {
  _score = score;
  _scoreDisplay->setLabel(std::to_string(_score));
}

void Playing::setLifes(int lifes) {
  _lifes = lifes;
  _lifesDisplay->setLabel(std::to_string(_lifes));
}

void Playing::setTime(double seconds) {
  _time = truncated(seconds);
  _timeDisplay->setLabel(std::to_string(_time));
}

void Playing::setLifesDisplayed(bool displayed) {
  _lifesDisplay->setVisible(displayed);
}

void Playing::setTimeDisplayed(bool displayed) {
  _timeDisplay->setVisible(displayed);
}

void Playing::showPause() {
  engine::Stage* stage = _host->alertStage();
  if (_pauseAlert || !stage) return;
  // A computer's prompt names Escape; a phone's says "back".
  _pauseAlert = ui::Alert::show(*stage, _host->theme(),
                                _host->text(_host->desktop() ? "paused_desktop" : "paused"),
                                {_host->text("continue"), _host->text("cancel")});
  // Index 0 is the continue label, first in the list given to show; any other index quits.
  hold(_pauseAlert->onChosen.connect([this](std::size_t button) {
    pauseClosed(button == 0 ? PauseChoice::Continue : PauseChoice::Quit);
  }));
}

void Playing::hidePause() {
  if (!_pauseAlert) return;
  // The member is cleared before close, so pauseShown is already false while the alert shuts.
  ui::Alert* alert = _pauseAlert;
  _pauseAlert = nullptr;
  alert->close();
}

// Forgets the alert before calling the host, because quitting disposes of this screen and
// hidePause must then find nothing left to close.
void Playing::pauseClosed(PauseChoice choice) {
  _pauseAlert = nullptr;
  if (choice == PauseChoice::Continue) {
    _host->resumeWorld();
  } else {
    // The game root tears the world down and replaces this screen from inside this call.
    _host->quitWorld();
  }
}

void Playing::dispose() {
  hidePause();
  ui::Screen::dispose();
}

}  // namespace zandrel::ombrisk::screens
