#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/screens/ScreenHost.hpp"
#include "ui/Screen.hpp"

namespace engine {
class Image;
class TiledImage;
}  // namespace engine
namespace ui {
class Button;
class Check;
class Label;
class LayoutGroup;
class SwipeRecognizer;
}  // namespace ui

namespace zandrel::ombrisk::screens {

// The menu between games: a strip of pages, one per catalogue mode and then the options page,
// shown one at a time and moved by swipes and by the two arrows. A mode page's buttons set
// chosenLevel and ask the game to launch it or show its leaderboard; the options save the record at
// once.
class Welcome : public ui::Screen {
 public:
  static constexpr const char* ID = "Welcome";
  // Seconds for the strip to reach a new page, and for the logo to slide in.
  static constexpr double pageSeconds = 0.5;
  static constexpr double logoSeconds = 1;

  explicit Welcome(std::shared_ptr<ScreenHost> host);
  ~Welcome() override;

  // The page in view: 0..N-1 the modes in catalogue order, N the options page.
  int index() const { return _index; }
  // Stores the page as given (unbounded) and places the strip for it at once.
  void setIndex(int page);
  // The name of the mode whose launch or leaderboard button was pressed last.
  const std::string& chosenLevel() const { return _chosenLevel; }

  // Paging: a swipe's horizontal offset in points (beyond 10 either way turns one page), and
  // the arrows. Each bounded move eases the strip to the page from where it stands.
  void swipe(double offset);
  void previousPage();
  void nextPage();

  // The buttons of the page of that mode name; nullptr when it has none.
  ui::Button* launchButton(const std::string& modeName);
  ui::Button* leaderboardButton(const std::string& modeName);
  ui::Button* arrowLeft() const { return _arrowLeft; }
  ui::Button* arrowRight() const { return _arrowRight; }
  // On a computer, the button in the top right corner that asks whether to quit; else nullptr.
  ui::Button* quitButton() const { return _quitButton; }
  ui::Check* checkMusic() const { return _checkMusic; }
  ui::Check* checkSounds() const { return _checkSounds; }
  ui::Check* checkInvert() const { return _checkInvert; }
  ui::Check* checkFloating() const { return _checkFloating; }
  ui::Check* checkShake() const { return _checkShake; }
  // Sharing scores on the world board; nullptr when no board is set.
  ui::Check* checkShare() const { return _checkShare; }
  // The strip of pages (x = -index x viewport width once a move has ended).
  engine::Sprite* strip() const { return _mainGroup; }
  // The score line of a mode page.
  ui::Label* scoreLine(const std::string& modeName) const;

 private:
  float pageWidth() const;
  float pageHeight() const;
  std::unique_ptr<ui::LayoutGroup> makePage(float x) const;
  void addModePage(std::size_t i, const ModeEntry& entry);
  void addOptionsPage(std::size_t n);
  ui::Check* addOptionRow(ui::LayoutGroup& page, const std::string& textKey,
                          const std::string& recordKey, ui::Label*& label,
                          bool onByDefault = false);
  std::string scoreText(const ModeEntry& entry) const;
  int lastPage() const;
  void movePage(int page);
  void chooseLevel(const std::string& name, Flow next);
  // A button of a mode's page that chooses the mode `level`, then moves the game on to `next`.
  ui::Button* addChoiceButton(ui::LayoutGroup& page, const std::string& level,
                              const std::string& textKey, Flow next);
  void optionChanged(const std::string& recordKey, bool on);

  std::shared_ptr<ScreenHost> _host;
  int _index = 0;
  std::string _chosenLevel;
  engine::TiledImage* _tiles = nullptr;
  engine::Sprite* _mainGroup = nullptr;
  ui::Check* _checkMusic = nullptr;
  ui::Check* _checkSounds = nullptr;
  ui::Check* _checkInvert = nullptr;
  ui::Check* _checkShare = nullptr;
  ui::Label* _labelMusic = nullptr;
  ui::Label* _labelSounds = nullptr;
  ui::Label* _labelInvert = nullptr;
  ui::Button* _arrowLeft = nullptr;
  ui::Button* _arrowRight = nullptr;
  ui::Button* _quitButton = nullptr;
  ui::Check* _checkFloating = nullptr;
  ui::Label* _labelFloating = nullptr;
  ui::Check* _checkShake = nullptr;
  ui::Label* _labelShake = nullptr;
  engine::Image* _underLogo = nullptr;
  engine::Image* _logo = nullptr;
  std::unique_ptr<ui::SwipeRecognizer> _swipe;
  std::map<std::string, ui::Button*> _launchButtons;
  std::map<std::string, ui::Button*> _leaderboardButtons;
  std::map<std::string, ui::Label*> _scoreLines;
};

}  // namespace zandrel::ombrisk::screens
