/*
 * Places a pickup, gives it its picture and flags it once used.
 */
#include "arena/core/Item.hpp"

#include "engine/Image.hpp"

namespace zandrel::ombrisk::core {

Item::Item(WorldServices& services, double x, double y) : _services(services) {
  setPosition(float(x), float(y));
}

void Item::useIt(Mode&) {
  _used = true;
  // Mode's item pass drops the pickup on its next run, not during this call.
  _disposeOnUpdate = true;
}

void Item::_addImage(const char* texture) {
  auto* image = addChild(std::make_unique<engine::Image>(_services.texture(texture)));
  image->setPosition(-12.5f, -12.5f);
}

}  // namespace zandrel::ombrisk::core
