#pragma once

#include <memory>

#include "ui/Theme.hpp"

namespace engine {
class AssetManager;
class DisplayObject;
}  // namespace engine

namespace zandrel::ombrisk {

// The game's look: neon-edged dark panels and buttons with white bold text, a brighter skin
// while pressed, and every touch target at least 48 points on the 960x540 stage. Textures come from
// the asset loader (ui folder) once loaded; a control styled before that gets a bare but usable
// look of solid colours.
class OmbriskTheme : public ui::Theme {
 public:
  // Touch targets are never smaller than this (points).
  static constexpr float minTouchSize = 48;

  // The assets are borrowed; they outlive the theme.
  explicit OmbriskTheme(engine::AssetManager& assets);

  void styleButton(ui::Button& button) const override;
  void styleLabel(ui::Label& label) const override;
  void styleCheck(ui::Check& check) const override;
  void styleAlert(ui::Alert& alert) const override;
  void styleJoystick(ui::Joystick& joystick) const override;
  std::unique_ptr<engine::DisplayObject> panelSkin() const override;

 private:
  bool has(const char* texture) const;
  std::unique_ptr<engine::DisplayObject> frame(const char* texture, unsigned fallbackRgb,
                                               float corner) const;

  engine::AssetManager& _assets;
};

}  // namespace zandrel::ombrisk
