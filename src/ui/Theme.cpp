/*
 * Supplies the bare default for panels; the body stands here because a unique_ptr result needs the
 * complete DisplayObject type.
 */
#include "ui/Theme.hpp"

#include "engine/DisplayObject.hpp"

namespace ui {

std::unique_ptr<engine::DisplayObject> Theme::panelSkin() const {
  return nullptr;
}

}  // namespace ui
