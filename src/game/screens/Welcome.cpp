/*
 * Builds the menu as one wide strip of pages and moves it sideways behind fixed arrows and a logo.
 * The constructor lays out a page for each catalogue mode, then the options page, and places the
 * strip at page 0. Arrows and swipes both end in movePage, which changes the index at once and
 * lets the juggler ease the strip after it. A mode page's buttons go through chooseLevel to the
 * host's flow, while the option checks write straight to the record through optionChanged.
 */
#include "game/screens/Welcome.hpp"

#include <algorithm>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"
#include "engine/Stage.hpp"
#include "engine/Texture.hpp"
#include "game/Record.hpp"
#include "game/screens/ModeTitle.hpp"
#include "ui/Button.hpp"
#include "ui/Check.hpp"
#include "ui/Label.hpp"
#include "ui/LayoutGroup.hpp"
#include "ui/SwipeRecognizer.hpp"
#include "ui/Theme.hpp"

namespace zandrel::ombrisk::screens {

namespace {
// The left part of every page stays free for the logo.
constexpr float logoMargin = 320;
constexpr float itemGap = 20;
// Texts of a page wrap between the two arrows.
constexpr float textWidth = 440;
// Stands in for the texture's size when an arrow has no texture, and also places the right arrow.
constexpr float arrowSize = 68;
constexpr float arrowMargin = 20;
// A swipe must move the finger farther than this to turn a page.
constexpr double swipeOffset = 10;

// True only for a stored boolean true; an absent value or one of another type counts as off.
bool isOn(const std::optional<nlohmann::json>& value) {
  return value && value->is_boolean() && value->get<bool>();
}

// A text that wraps keeps its lines centred on one another.
void centreLines(ui::Label& label) {
  // Changes a copy of the label's format and sets it back, so the rest of the theme's style is
  // kept.
  engine::TextFormat format = label.textFormat();
  format.align = engine::TextAlign::Center;
  label.setTextFormat(format);
}

// An image that takes no touches, for backgrounds, icons and logos that are only looked at.
std::unique_ptr<engine::Image> stillImage(const engine::Texture* texture) {
  auto image = std::make_unique<engine::Image>(texture);
  image->setTouchable(false);
  return image;
}
}  // namespace

// The order of the steps matters: the strip must exist before pages are added to it, and children
// added later are drawn over earlier ones, so tiles come first and the logo last.
Welcome::Welcome(std::shared_ptr<ScreenHost> host) : _host(std::move(host)) {
  const float w = pageWidth(), h = pageHeight();

  auto tiles = std::make_unique<engine::TiledImage>(_host->texture("background"), w, h);
  tiles->setTouchable(false);
  _tiles = addChild(std::move(tiles));

  _mainGroup = addChild(std::make_unique<engine::Sprite>());
  const std::vector<ModeEntry>& modes = _host->modes();
  for (std::size_t i = 0; i < modes.size(); ++i) addModePage(i, modes[i]);
  addOptionsPage(modes.size());
  setIndex(0);

  auto arrow = [this](const char* textureName, float x) {
    const engine::Texture* texture = _host->texture(textureName);
    auto button = std::make_unique<ui::Button>(_host->theme());
    button->setSkin(ui::Button::State::Up, std::make_unique<engine::Image>(texture));
    button->setSkin(ui::Button::State::Down, nullptr);
    // The texture is null when the host has none by that name, so its size is read only after a
    // check.
    button->setSize(texture ? texture->width() : arrowSize,
                    texture ? texture->height() : arrowSize);
    button->setPosition(x, pageHeight() / 2);
    return addChild(std::move(button));
  };
  _arrowLeft = arrow("arrow-left", logoMargin + arrowMargin);
  // On a page 1000 points wide this gives x = 912, which leaves a margin of 20 beside an arrow 68
  // wide. The left arrow stands at 340, just past the logo's part.
  _arrowRight = arrow("arrow-right", w - arrowSize - arrowMargin);
  hold(_arrowLeft->onTriggered.connect([this] { previousPage(); }));
  hold(_arrowRight->onTriggered.connect([this] { nextPage(); }));

  if (_host->desktop()) {
    auto quit = std::make_unique<ui::Button>(_host->theme(), _host->text("quit"));
    _quitButton = addChild(std::move(quit));
    // The button's width depends on its translated text, so it is laid out now, before the next
    // line uses that width to align it to the right.
    _quitButton->validate();
    _quitButton->setPosition(w - _quitButton->width() - arrowMargin, arrowMargin);
    hold(_quitButton->onTriggered.connect([this] { _host->askToQuit(); }));
  }

  _underLogo = addChild(stillImage(_host->texture("under-logo")));
  _logo = addChild(stillImage(_host->texture("logo")));
  // The logo starts off to the lower left and fully transparent; the tween then brings it to the
  // origin while it fades in.
  _logo->setPosition(-400, 400);
  _logo->setAlpha(0);
  _host->juggler().tween(*_logo, logoSeconds, {{"x", 0}, {"y", 0}, {"alpha", 1}});

  _swipe = std::make_unique<ui::SwipeRecognizer>(*this);
  hold(_swipe->onSwipe.connect([this](double offset) { swipe(offset); }));
}

Welcome::~Welcome() = default;

// Falls back to the stage's default width until the game root knows its viewport, so the menu can
// be built before then.
float Welcome::pageWidth() const {
  std::optional<engine::Rect> viewport = _host->viewport();
  return viewport ? viewport->width : engine::Stage::defaultWidth;
}

float Welcome::pageHeight() const {
  std::optional<engine::Rect> viewport = _host->viewport();
  return viewport ? viewport->height : engine::Stage::defaultHeight;
}

// Makes an empty page whose children are stacked and centred in the space right of the logo
// margin. The caller adds the content and hands the page to the strip.
std::unique_ptr<ui::LayoutGroup> Welcome::makePage(float x) const {
  auto page = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  page->setSize(pageWidth(), pageHeight());
  page->setPadding({0, 0, 0, logoMargin});
  page->setGap(itemGap);
  page->setHorizontalAlign(ui::LayoutGroup::HorizontalAlign::Center);
  page->setVerticalAlign(ui::LayoutGroup::VerticalAlign::Middle);
  page->setX(x);
  return page;
}

void Welcome::addModePage(std::size_t i, const ModeEntry& entry) {
  // Pages lie side by side: with a width of 1000, page 2 stands at x = 2000 and comes into view
  // when the strip is at -2000.
  auto page = makePage(float(i) * pageWidth());
  page->setBackgroundSkin(stillImage(_host->texture(entry.gradientTextureName)));

  auto title =
      std::make_unique<ui::Button>(_host->theme(), modeTitle(entry.name), ui::Theme::labelStyle);
  title->setTouchable(false);
  page->addChild(std::move(title));

  auto score = std::make_unique<ui::Label>(_host->theme(), scoreText(entry));
  score->setMaxWidth(textWidth);
  centreLines(*score);
  score->setTouchable(false);
  // The maps hold borrowed pointers keyed by mode name; the pages own the controls. Two modes with
  // the same name would share one entry, and the later one would take it.
  _scoreLines[entry.name] = page->addChild(std::move(score));

  page->addChild(stillImage(_host->texture(entry.iconTextureName)));

  _launchButtons[entry.name] = addChoiceButton(*page, entry.name, "launch", Flow::Launch);
  // Only a player signed in when the menu is built sees the leaderboards.
  if (!entry.leaderbordId.empty() && _host->gameServicesEnabled()) {
    // Without this entry leaderboardButton returns nullptr, which is how a caller learns that the
    // page has no such button.
    _leaderboardButtons[entry.name] =
        addChoiceButton(*page, entry.name, "view_leaderboard", Flow::Leaderboard);
  }
  _mainGroup->addChild(std::move(page));
}

ui::Button* Welcome::addChoiceButton(ui::LayoutGroup& page, const std::string& level,
                                     const std::string& textKey, Flow next) {
  auto made = std::make_unique<ui::Button>(_host->theme(), _host->text(textKey));
  // The button carries the mode's name, and the handler below reads it back when pressed.
  made->setName(level);
  made->setMaxLabelWidth(textWidth);
  ui::Button* button = page.addChild(std::move(made));
  hold(button->onTriggered.connect([this, button, next] { chooseLevel(button->name(), next); }));
  return button;
}

// n is the number of modes, so this page stands directly after the last mode page, at the index
// lastPage returns.
void Welcome::addOptionsPage(std::size_t n) {
  // No background of its own: the tiles show through.
  auto page = makePage(float(n) * pageWidth());
  auto title =
      std::make_unique<ui::Button>(_host->theme(), _host->text("options"), ui::Theme::labelStyle);
  title->setTouchable(false);
  page->addChild(std::move(title));
  // The rows stand in one column, their boxes one above the other, centred as a whole.
  auto column = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Vertical);
  column->setGap(itemGap);
  column->setHorizontalAlign(ui::LayoutGroup::HorizontalAlign::Left);
  _checkMusic = addOptionRow(*column, "option_music", "music", _labelMusic);
  _checkSounds = addOptionRow(*column, "option_sounds", "sounds", _labelSounds);
  _checkInvert = addOptionRow(*column, "option_invert", "invert", _labelInvert);
  _checkFloating = addOptionRow(*column, "option_floating", "floating", _labelFloating);
  // Shake is the one option that is on when the record holds nothing for it.
  _checkShake = addOptionRow(*column, "option_shake", "shake", _labelShake, true);
  if (_host->worldBoardEnabled()) {
    // addOptionRow needs somewhere to put the label, but this one is not kept; the row owns it.
    ui::Label* shareLabel = nullptr;
    _checkShare = addOptionRow(*column, "option_share_scores", "shareScores", shareLabel);
  }
  page->addChild(std::move(column));
  _mainGroup->addChild(std::move(page));
}

ui::Check* Welcome::addOptionRow(ui::LayoutGroup& page, const std::string& textKey,
                                 const std::string& recordKey, ui::Label*& label,
                                 bool onByDefault) {
  const std::optional<nlohmann::json> stored = _host->getGlobalVar(recordKey);
  // A stored boolean wins, a stored value of another type counts as off, and only an absent value
  // takes the default. Shake is therefore on with no record, but off if the record holds a number.
  const bool on = stored && stored->is_boolean() ? stored->get<bool>()
                  : stored                       ? isOn(stored)
                                                 : onByDefault;
  auto row = std::make_unique<ui::LayoutGroup>(ui::LayoutGroup::Direction::Horizontal);
  row->setGap(itemGap);
  row->setVerticalAlign(ui::LayoutGroup::VerticalAlign::Middle);
  ui::Check* check = row->addChild(std::make_unique<ui::Check>(_host->theme(), on));
  auto text =
      std::make_unique<ui::Label>(_host->theme(), _host->text(textKey), ui::Theme::blackStyle);
  // Wraps at 360 points, narrower than the page's other texts, because the check shares the row.
  text->setMaxWidth(textWidth - 80);
  label = row->addChild(std::move(text));
  // Connected after the check was made with its initial state, so building the menu does not write
  // to the record.
  hold(check->onChange.connect([this, recordKey](bool on) { optionChanged(recordKey, on); }));
  page.addChild(std::move(row));
  return check;
}

std::string Welcome::scoreText(const ModeEntry& entry) const {
  if (!entry.storeHighscore) return _host->text("no_highscore");
  std::optional<nlohmann::json> h = _host->getGlobalVar("score-" + entry.qualifiedName);
  // A missing, non-numeric or zero score reads as not played, so a game that ended with 0 looks
  // the same as none.
  if (!h || !h->is_number() || h->get<double>() == 0) return _host->text("no_played");
  // A stored number beyond the integers shows as the nearest one, never wrapped round.
  return _host->text("highest_score") + " " + std::to_string(Record::integerOf(*h));
}

int Welcome::lastPage() const {
  // With three modes the pages run from 0 to 3, and 3 is the options page. With no modes it is 0,
  // and the options page stands alone.
  return int(_host->modes().size());
}

void Welcome::setIndex(int page) {
  _index = page;
  // A move still running would pull the strip away from its new place on the next frame, so it is
  // removed first.
  _host->juggler().removeTweens(static_cast<engine::DisplayObject*>(_mainGroup));
  _mainGroup->setX(-float(_index) * pageWidth());
}

void Welcome::swipe(double offset) {
  // A positive offset goes back a page and a negative one goes on: 11 turns to the previous page,
  // -11 to the next, and exactly 10 does nothing.
  if (offset > swipeOffset) {
    previousPage();
  } else if (offset < -swipeOffset) {
    nextPage();
  }
}

void Welcome::previousPage() {
  // The bound is taken from the target page, not from where the strip stands, so a second press
  // during a move counts on from the page already chosen.
  movePage(std::max(0, _index - 1));
}

void Welcome::nextPage() {
  movePage(std::min(lastPage(), _index + 1));
}

void Welcome::movePage(int page) {
  // The index changes before the strip arrives: for page 2 at a width of 1000 index() gives 2 at
  // once, while x eases to -2000 over half a second.
  _index = page;
  // Also when a bound kept the page: the strip goes on to it from wherever it stands.
  _host->juggler().tween(*_mainGroup, pageSeconds, {{"x", -double(_index) * pageWidth()}});
}

void Welcome::chooseLevel(const std::string& name, Flow next) {
  // A screen already replaced asks for nothing more.
  if (disposed()) return;
  // Stored before the flow call, so that the chosen mode can be read from this screen during it.
  // Nothing may touch the screen after that call, which may have replaced it.
  _chosenLevel = name;
  _host->flow(next);
}

void Welcome::optionChanged(const std::string& recordKey, bool on) {
  // The value is recorded and saved for every option before the music is dealt with, so the music
  // changes with the new setting already in place.
  _host->setGlobalVar(recordKey, on);
  _host->saveWithoutUpload();
  if (recordKey != "music") return;
  // Compares with what is playing, so that a loop already running is not started again, nor a
  // silent one stopped.
  if (on && !_host->menuMusicPlaying()) {
    _host->startMenuMusic();
  } else if (!on && _host->menuMusicPlaying()) {
    _host->stopMenuMusic();
  }
}

ui::Button* Welcome::launchButton(const std::string& modeName) {
  // Uses find because operator[] would add a null entry for an unknown name.
  auto it = _launchButtons.find(modeName);
  return it == _launchButtons.end() ? nullptr : it->second;
}

ui::Button* Welcome::leaderboardButton(const std::string& modeName) {
  // Also finds nothing for a mode without a leaderboard id, or when the player was not signed in
  // as the menu was built.
  auto it = _leaderboardButtons.find(modeName);
  return it == _leaderboardButtons.end() ? nullptr : it->second;
}

ui::Label* Welcome::scoreLine(const std::string& modeName) const {
  auto it = _scoreLines.find(modeName);
  return it == _scoreLines.end() ? nullptr : it->second;
}

}  // namespace zandrel::ombrisk::screens
