#include "zandrel/ombrisk/screens/Loading.hpp"

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "ui/Label.hpp"
#include "zandrel/ombrisk/screens/GameHost.hpp"

namespace zandrel::ombrisk::screens {

namespace {
constexpr double barSeconds = 0.25;
constexpr float labelAboveBar = 50;
}  // namespace

Loading::Loading() : Loading(std::make_shared<GameHost>()) {}

Loading::Loading(std::shared_ptr<ScreenHost> host)
    : _host(std::move(host)),
      _labelOwned(std::make_unique<ui::Label>(_host->text("loading"))),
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
  // The bar is one point wide unscaled, so its width is its horizontal scale; tweening the
  // scale keeps a bar that once reached 0 able to grow again.
  engine::Quad* bar = _progressDisplay;
  engine::juggler().tween(bar, bar->lifetime(), barSeconds,
                          {{"width", [bar] { return double(bar->scaleX()); },
                            [bar](double w) { bar->setScaleX(float(w)); }, viewport->width * ratio}});
}

}  // namespace zandrel::ombrisk::screens
