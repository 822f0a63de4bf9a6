#pragma once

#include <memory>
#include <string>

#include "ui/Label.hpp"

namespace engine {
class Stage;
}

namespace ui {

// A short line of text above everything, centred near the bottom of the stage, that takes no
// touch and goes away by itself: shown for a few seconds, then faded out over `fadeSeconds` and
// removed. It tells the player of something that needs no answer (a screenshot saved, a
// save that failed). One notice at a time per stage: a new one replaces the one shown.
class Notice : public Label {
 public:
  static constexpr double shownSeconds = 3.0;
  static constexpr double fadeSeconds = 0.5;

  // Shows `text` on `stage` for `seconds` before it fades, styled by `theme` (nullptr: bare),
  // timed by the stage's juggler.
  static Notice* show(engine::Stage& stage, const Theme* theme, const std::string& text,
                      double seconds = shownSeconds);
  // The notice shown on `stage`, or nullptr.
  static Notice* shown(const engine::Stage& stage);

  ~Notice() override;
  void dispose() override;

 private:
  Notice(const Theme* theme, const std::string& text);
  void forget();

  // Its stage's record of the notice shown, held weakly: the notice may outlive the context.
  std::weak_ptr<Notice*> _shownOnStage;
};

}  // namespace ui
