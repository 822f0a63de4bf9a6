#include "ui/Notice.hpp"

#include <memory>

#include "engine/Context.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "ui/Theme.hpp"

namespace ui {

namespace {
// Kept in the stage's context: the notice it shows.
struct ShownNotice {
  std::shared_ptr<Notice*> notice = std::make_shared<Notice*>(nullptr);
};

// Room between the notice and the bottom edge of the stage.
constexpr float bottomMargin = 36;
}  // namespace

Notice* Notice::show(engine::Stage& stage, const Theme* theme, const std::string& text,
                     double seconds) {
  const std::shared_ptr<Notice*>& slot = stage.context()->share<ShownNotice>().notice;
  engine::Juggler& juggler = stage.context()->juggler();
  if (Notice* old = *slot) {
    old->forget();
    juggler.removeTweens(old);
    old->removeFromParent(true);
  }
  std::unique_ptr<Notice> made(new Notice(theme, text));
  Notice* notice = stage.addChild(std::move(made));
  notice->_shownOnStage = slot;
  *slot = notice;
  notice->validate();
  notice->setPosition((stage.stageWidth() - notice->localWidth()) / 2,
                      stage.stageHeight() - bottomMargin - notice->localHeight());
  // Held at full strength first (a tween to the value it has), then faded; a notice destroyed
  // before then ends its tweens without their callbacks.
  juggler.tween(*notice, seconds, {{"alpha", 1}}, [notice, &juggler] {
    juggler.tween(*notice, fadeSeconds, {{"alpha", 0}}, [notice] {
      notice->forget();
      notice->removeFromParent(true);
    });
  });
  return notice;
}

Notice* Notice::shown(const engine::Stage& stage) {
  return stage.context() ? *stage.context()->share<ShownNotice>().notice : nullptr;
}

Notice::Notice(const Theme* theme, const std::string& text) : Label(theme, text) {
  setTouchable(false);
  setPadding(28, 12);
  setMaxWidth(engine::Stage::defaultWidth - 160);
  if (theme) setBackgroundSkin(theme->panelSkin());
}

Notice::~Notice() {
  forget();
}

void Notice::dispose() {
  forget();
  Label::dispose();
}

void Notice::forget() {
  if (auto slot = _shownOnStage.lock(); slot && *slot == this) *slot = nullptr;
  _shownOnStage.reset();
}

}  // namespace ui
