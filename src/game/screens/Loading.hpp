#pragma once

#include <cstdint>
#include <memory>

#include "game/screens/ScreenHost.hpp"
#include "ui/Screen.hpp"

namespace engine {
class Quad;
}
namespace ui {
class Label;
}

namespace zandrel::ombrisk::screens {

// The first screen: the loading text over a thin white bar that grows with the asset loader's
// progress. It stays blank until a report arrives after the game root knows its viewport.
class Loading : public ui::Screen {
 public:
  static constexpr const char* ID = "Loading";

  explicit Loading(std::shared_ptr<ScreenHost> host);
  ~Loading() override;

  // The ratio loaded, 0..1. The bar eases to viewport width x ratio in a quarter of a second,
  // taking over from where a running move has brought it.
  void setProgress(double ratio);
  double progress() const { return _progress; }

  ui::Label* label() const { return _label; }
  engine::Quad* bar() const { return _progressDisplay; }

 private:
  void easeBarTo(double width);
  void tick(double clockSeconds);

  std::shared_ptr<ScreenHost> _host;
  double _progress = 0;
  // Made with the screen, owned here until the first drawn report puts them on the screen.
  std::unique_ptr<ui::Label> _labelOwned;
  std::unique_ptr<engine::Quad> _barOwned;
  ui::Label* _label;
  engine::Quad* _progressDisplay;
  // The bar's ease: from, to, and the seconds of it gone, driven by a clock tween.
  double _easeFrom = 0, _easeTo = 0, _easeTime = 0;
  double _clockSeconds = 0;
  std::uint64_t _clock = 0;
};

}  // namespace zandrel::ombrisk::screens
