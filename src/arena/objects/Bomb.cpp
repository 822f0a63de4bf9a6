/*
 * Shows a bomb and plays its blast as a chain: explode() starts the growth, whose end calls
 * _remove() for the fade, whose end calls _dispose() to raise the flag.
 */
#include "arena/objects/Bomb.hpp"

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "platform/Log.hpp"

namespace zandrel::ombrisk::objects {

Bomb::Bomb(core::WorldServices& services, double x, double y) : _services(services) {
  setPosition(float(x), float(y));
  platform::log("BOMB CREATED");
  auto* image = addChild(std::make_unique<engine::Image>(_services.texture("item-bomb")));
  image->setPosition(-12.5f, -12.5f);
  _pendingExplosion = std::make_unique<engine::Image>(_services.texture("bomb-explosion"));
}

void Bomb::explode() {
  // The image is moved out below, so a second call stops here and cannot restart the blast.
  if (!_pendingExplosion) return;
  _exploded = true;
  _explosion = addChild(std::move(_pendingExplosion));
  _explosion->setAlpha(0);
  _explosion->setWidth(100);
  _explosion->setHeight(100);
  _explosion->setPosition(-50, -50);
  auto& juggler = _services.juggler();
  // Size and offset change together, keeping the blast centred: halfway it is 550 wide at -275.
  juggler.tween(*_explosion, 0.25,
                {{"alpha", 1}, {"width", 1000}, {"height", 1000}, {"x", -500}, {"y", -500}},
                [this] { _remove(); });
  juggler.tween(*childAt(0), 0.25, {{"alpha", 0}});
}

void Bomb::_remove() {
  _services.juggler().tween(*_explosion, 1.0, {{"alpha", 0}}, [this] { _dispose(); });
}

void Bomb::_dispose() {
  _disposeOnUpdate = true;
}

}  // namespace zandrel::ombrisk::objects
