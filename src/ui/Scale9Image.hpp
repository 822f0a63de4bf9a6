#pragma once

#include "engine/Image.hpp"

namespace ui {

// A texture cut into nine parts by four insets (in points): the corners keep their size, the
// edges stretch along one axis and the middle along both, so a frame can take any size.
// Its width and height set its size, not its scale; they never go below the two corners.
class Scale9Image : public engine::Image {
 public:
  struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  // The texture is borrowed (the asset manager outlives every image).
  Scale9Image(const engine::Texture* texture, Insets insets);
  Scale9Image(const engine::Texture* texture, float corner)
      : Scale9Image(texture, {corner, corner, corner, corner}) {}

  const Insets& insets() const { return _insets; }
  void setWidth(float width) override;
  void setHeight(float height) override;

  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

 private:
  Insets _insets;
};

}  // namespace ui
