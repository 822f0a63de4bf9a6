/*
 * Shows the outcome of one game: the mode's title, the score, the total points, and a button back
 * to the modes. The constructor builds the background, the scrolling column and the button, but
 * the column stays empty until `showScore` fills it. That call hands the button over to the column
 * and starts a tween, which then drives `setScore` and `setTotalScore` to count both labels up
 * together.
 */
#include "game/screens/Debrief.hpp"

#include <cmath>
#include <string>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "game/screens/ModeTitle.hpp"
#include "game/view/WorldView.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/ScrollContainer.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::screens {

namespace {
// Used on both sides of the column and again on both sides of each block, which is why text widths
// leave out four margins: a column 480 wide leaves 400.
constexpr float margin = 20;

// Cuts the fraction off and does not round, so a count at 99.97 still reads "99" and the target
// appears only once it is reached. `long long` leaves room for totals beyond the range of `int`.
std::string integerPart(double value) {
  return std::to_string((long long)std::trunc(value));
}
}  // namespace

// The button is made from `_host`, as the parameter has been moved from by then. `_returnOwned`
// owns it until `showScore` passes it on, while `_return` goes on pointing at it afterwards.
Debrief::Debrief(std::shared_ptr<ScreenHost> host)
    : _host(std::move(host)),
      _returnOwned(std::make_unique<ui::Button>(_host->theme(), _host->text("back_to_modes"))),
      _return(_returnOwned.get()) {
  std::optional<engine::Rect> viewport = _host->viewport();
  const float w = viewport ? viewport->width : engine::Stage::defaultWidth;
  const float h = viewport ? viewport->height : engine::Stage::defaultHeight;

  auto tiles = std::make_unique<engine::TiledImage>(_host->texture("background"), w, h);
  tiles->setTouchable(false);
  _tiles = addChild(std::move(tiles));

  auto column = std::make_unique<ui::ScrollContainer>();
  column->setSize(w, h);
  ui::LayoutGroup& content = column->content();
  content.setPadding(margin);
  content.setGap(0);
  content.setHorizontalAlign(ui::LayoutGroup::HorizontalAlign::Center);
  content.setVerticalAlign(ui::LayoutGroup::VerticalAlign::Top);
  _mainGroup = addChild(std::move(column));

  _return->setMaxLabelWidth(w - 4 * margin);
  // The handler captures `this`, so `hold` ties the connection to the screen and a disposed screen
  // ignores the press.
  hold(_return->onTriggered.connect([this] {
    if (!disposed()) _host->flow(Flow::ReturnToWelcome);
  }));
}

Debrief::~Debrief() = default;

// The caller owns the block and fills it before adding it to the column.
std::unique_ptr<ui::LayoutGroup> Debrief::makeBlock() const {
  auto block = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  block->setPadding(margin);
  block->setGap(0);
  block->setHorizontalAlign(ui::LayoutGroup::HorizontalAlign::Center);
  block->setVerticalAlign(ui::LayoutGroup::VerticalAlign::Top);
  return block;
}

// `oldTotalPoints` and `bestScore` must be the values from before this game: the total is added up
// here, and a best that already included this score could not be beaten.
void Debrief::showScore(int modeID, int oldTotalPoints, int score, int bestScore) {
  // One result per screen: a second call would find its items taken.
  if (!_returnOwned) return;
  const std::vector<ModeEntry>& modes = _host->modes();
  // An unknown mode is no error: the screen then has no gradient and an empty title, but still
  // shows the figures.
  const ModeEntry* entry =
      modeID >= 0 && std::size_t(modeID) < modes.size() ? &modes[std::size_t(modeID)] : nullptr;
  if (entry) {
    auto gradient = std::make_unique<engine::Image>(_host->texture(entry->gradientTextureName));
    gradient->setTouchable(false);
    _mainGroup->setBackgroundSkin(std::move(gradient));
  }

  auto title = std::make_unique<ui::Button>(
      _host->theme(), entry ? modeTitle(entry->name) : std::string(), ui::Theme::labelStyle);
  title->setTouchable(false);
  _mainGroup->addItem(std::move(title));

  const float textWidth = _mainGroup->localWidth() - 4 * margin;
  // The block owns the label; the returned pointer stays valid when the block is moved into the
  // column, so the setters can go on using it.
  auto line = [this, textWidth](ui::LayoutGroup& block, std::string text, const char* style = "") {
    auto label = std::make_unique<ui::Label>(_host->theme(), std::move(text), style);
    label->setMaxWidth(textWidth);
    engine::TextFormat format = label->textFormat();
    format.align = engine::TextAlign::Center;
    label->setTextFormat(format);
    label->setTouchable(false);
    return block.addChild(std::move(label));
  };

  auto scoreBlock = makeBlock();
  line(*scoreBlock, _host->text("score"));
  _scoreLabel = line(*scoreBlock, "0", ui::Theme::bigStyle);
  // A score equal to the best is not a new one.
  if (score > bestScore) _newHighscore = line(*scoreBlock, _host->text("new_highscore"));
  _mainGroup->addItem(std::move(scoreBlock));

  auto totalBlock = makeBlock();
  line(*totalBlock, _host->text("total_points"));
  _totalScoreLabel = line(*totalBlock, std::to_string(oldTotalPoints), ui::Theme::bigStyle);
  // Computed wide: a total near the top of the integer range must not wrap around.
  const double newTotal = double(oldTotalPoints) + double(score);
  // The message is there from the start and does not wait for the count to reach the new level.
  // The sum can pass the range of `int`: 2147483000 plus 1000 is 2147484000, which a double holds
  // exactly.
  if (view::shipLevel(oldTotalPoints) != view::shipLevel(newTotal)) {
    _newShip = line(*totalBlock, _host->text("new_ship"));
  }
  _mainGroup->addItem(std::move(totalBlock));

  // This move also empties `_returnOwned`, which makes the check at the top turn a second call
  // away.
  _mainGroup->addItem(std::move(_returnOwned));

  // The tween reads its starting points through the getters, so both values are set before it
  // begins. With 5000 old points and a score of 300, one label runs from 0 to 300 and the other
  // from 5000 to 5300 in the same `countSeconds`.
  _scoreValue = 0;
  _totalScoreValue = oldTotalPoints;
  _host->juggler().tween(
      this, lifetime(), countSeconds,
      {{"score", [this] { return _scoreValue; }, [this](double v) { setScore(v); }, double(score)},
       {"totalScore", [this] { return _totalScoreValue; }, [this](double v) { setTotalScore(v); },
        newTotal}});
}

// Keeps the value with its fraction, since the getter hands it back to the tween; only the label
// gets the whole number.
void Debrief::setScore(double value) {
  _scoreValue = value;
  if (_scoreLabel) _scoreLabel->setText(integerPart(value));
}

// The total is held as a double for the same reason, and because it may end above the largest
// `int`.
void Debrief::setTotalScore(double value) {
  _totalScoreValue = value;
  if (_totalScoreLabel) _totalScoreLabel->setText(integerPart(value));
}

}  // namespace zandrel::ombrisk::screens
