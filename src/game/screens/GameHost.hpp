/*
 * Declares the host that the running game gives its screens, so that they depend on the ScreenHost
 * interface and not on the game root itself.
 */
#pragma once

#include "game/Game.hpp"
#include "game/screens/ScreenHost.hpp"

namespace zandrel::ombrisk::screens {

// The screens' view of the game root that made them; the game outlives its screens.
class GameHost : public ScreenHost {
 public:
  explicit GameHost(Game& game) : _game(game) {}

  std::string text(std::string_view key) const override;
  const engine::Texture* texture(const std::string& name) const override;
  const std::vector<ModeEntry>& modes() const override;
  std::optional<nlohmann::json> getGlobalVar(const std::string& key) const override;
  void setGlobalVar(const std::string& key, nlohmann::json value) override;
  void saveWithoutUpload() override;
  bool gameServicesEnabled() const override;
  bool worldBoardEnabled() const override;
  std::optional<engine::Rect> viewport() const override;
  engine::Juggler& juggler() override;
  // Gives the address of the game's own stage, so the null case that ScreenHost allows does not
  // arise with this host.
  engine::Stage* alertStage() override;
  const ui::Theme* theme() const override;
  bool menuMusicPlaying() const override;
  void startMenuMusic() override;
  void stopMenuMusic() override;
  void flow(Flow next) override;
  void resumeWorld() override;
  void quitWorld() override;
  bool desktop() const override;
  void askToQuit() override;

 private:
  // Borrowed, not owned: a host may be shared by several holders, but must not be called once the
  // game is gone.
  Game& _game;
};

}  // namespace zandrel::ombrisk::screens
