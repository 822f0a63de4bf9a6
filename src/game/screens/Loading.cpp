#include "game/screens/Loading.hpp"

#include <algorithm>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "ui/Label.hpp"

namespace zandrel::ombrisk::screens {

namespace {
constexpr double barSeconds = 0.25;
constexpr float labelAboveBar = 50;
// Longer than any loading; the clock tween is removed once the bar has arrived.
constexpr double clockSpan = 1e6;
}  // namespace

Loading::Loading(std::shared_ptr<ScreenHost> host)
    : _host(std::move(host)),
      _labelOwned(std::make_unique<ui::Label>(_host->theme(), _host->text("loading"))),
      _barOwned(std::make_unique<engine::Quad>(1, 3, 0xFFFFFF)),
      _label(_labelOwned.get()),
      _progressDisplay(_barOwned.get()) {
  _label->setX(20);
  _progressDisplay->setX(0);
}

Loading::~Loading() = default;

void Loading::setProgress(double ratio) {
  _progress = ratio;
  std::optional<engine::Rect> viewport = _host->viewport();
  if (!viewport) return;
  if (_barOwned) addChild(std::move(_barOwned));
  if (_labelOwned) addChild(std::move(_labelOwned));
  _progressDisplay->setY(viewport->height / 2);
  _label->setY(viewport->height / 2 - labelAboveBar);
  easeBarTo(viewport->width * ratio);
}

void Loading::easeBarTo(double width) {
  // The bar is one point wide unscaled, so its width is its horizontal scale (which, unlike
  // the width, can grow again from 0).
  _easeFrom = _progressDisplay->scaleX();
  _easeTo = width;
  _easeTime = 0;
  // The loader reports from inside the juggler's pass, once per frame: a fresh tween per report
  // would be taken over by the next report before it ever moved the bar. One clock tween runs
  // while the bar eases, and each report only restarts the ease from where the bar stands.
  if (_host->juggler().contains(_clock)) return;
  _clockSeconds = 0;
  _clock = _host->juggler().tween(&_clockSeconds, _progressDisplay->lifetime(), clockSpan,
                                  {{"clock", [this] { return _clockSeconds; },
                                    [this](double seconds) { tick(seconds); }, clockSpan}});
}

void Loading::tick(double clockSeconds) {
  _easeTime = std::min(barSeconds, _easeTime + (clockSeconds - _clockSeconds));
  _clockSeconds = clockSeconds;
  _progressDisplay->setScaleX(float(_easeFrom + (_easeTo - _easeFrom) * _easeTime / barSeconds));
  if (_easeTime >= barSeconds) _host->juggler().remove(_clock);
}

}  // namespace zandrel::ombrisk::screens
