#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.hpp"

namespace ui {

class Theme;

// The base of the UI controls: a container with a size of its own, a style name that the theme
// reads, and an optional background skin stretched over it.
//
// A control's size is explicit once width or height is set (setWidth sets the size, it does not
// scale the control), otherwise it is measured from its content, never below its minimum. A
// control lays its children out before it is drawn, measured or hit-tested; validate() does it
// at once.
class Control : public engine::Sprite {
 public:
  // `theme` styles it (borrowed; nullptr: bare). A control keeps the theme it was made with.
  explicit Control(const Theme* theme = nullptr);
  ~Control() override;

  void setWidth(float width) override;
  void setHeight(float height) override;
  void setSize(float width, float height);
  // Back to a measured size.
  void clearExplicitSize();
  bool hasExplicitWidth() const;
  bool hasExplicitHeight() const;
  float minWidth() const { return _minWidth; }
  float minHeight() const { return _minHeight; }
  void setMinSize(float width, float height);
  // The size in the control's own space (unscaled).
  float localWidth() const;
  float localHeight() const;

  const std::string& styleName() const { return _styleName; }
  const Theme* theme() const { return _theme; }
  // Asks the theme again for the look of this style (what was set by hand is replaced).
  void setStyleName(std::string name);

  // Stretched over the whole control, beneath its content; nullptr removes it.
  void setBackgroundSkin(std::unique_ptr<engine::DisplayObject> skin);
  engine::DisplayObject* backgroundSkin() const { return _backgroundSkin; }

  void validate();

  using engine::Sprite::bounds;
  engine::Rect bounds(const engine::DisplayObject* space) const override;
  engine::DisplayObject* hitTest(engine::Point local) override;
  void render(engine::Painter& painter, const engine::Matrix& m, float alpha) override;

 protected:
  // The theme's look for the current style name; each control asks its theme here.
  virtual void applyStyle() {}
  // The natural size of the content, used when no explicit size is set.
  virtual engine::Point measure() const { return {0, 0}; }
  // Places the children for the current size.
  virtual void layoutChildren() {}
  // Whether the minimum size holds for the current content (a control may be as small as its
  // picture when it shows nothing else).
  virtual bool minimumApplies() const { return true; }
  // Whether touches on the control's own rectangle, outside any child, hit the control.
  void setHitsOwnArea(bool hits) { _hitsOwnArea = hits; }
  // Puts `skin` (nullptr: none) in place of the child `current`, on top of the others, where it
  // takes no touches: the control takes them. Returns the new skin.
  engine::DisplayObject* replaceSkin(engine::DisplayObject* current,
                                     std::unique_ptr<engine::DisplayObject> skin);

 private:
  float _explicitWidth;
  float _explicitHeight;
  float _minWidth = 0, _minHeight = 0;
  std::string _styleName;
  const Theme* _theme;
  engine::DisplayObject* _backgroundSkin = nullptr;  // a child
  bool _hitsOwnArea = false;
  bool _validating = false;
};

}  // namespace ui
