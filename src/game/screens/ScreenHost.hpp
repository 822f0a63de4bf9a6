#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.hpp"
#include "game/Catalogue.hpp"

namespace engine {
class Juggler;
class Stage;
class Texture;
}  // namespace engine

namespace ui {
class Theme;
}

namespace zandrel::ombrisk::screens {

// What a screen asks the game root to do next.
enum class Flow {
  Launch,           // play the mode chosen on Welcome
  Leaderboard,      // show the leaderboard of the mode chosen on Welcome
  ReturnToWelcome,  // leave the debrief for the menu
};

// What the screens need of the game root. GameHost serves it from the running game; tests hand
// a screen a host of their own.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;

  // The text of a language-table key; empty when the key is absent.
  virtual std::string text(std::string_view key) const = 0;
  // A texture by base name; nullptr when there is none (the image is then a plain rectangle).
  virtual const engine::Texture* texture(const std::string& name) const = 0;
  virtual const std::vector<ModeEntry>& modes() const = 0;

  virtual std::optional<nlohmann::json> getGlobalVar(const std::string& key) const = 0;
  virtual void setGlobalVar(const std::string& key, nlohmann::json value) = 0;
  // Writes the save file; nothing is sent to the server.
  virtual void saveWithoutUpload() = 0;

  // Signed in to the game services.
  virtual bool gameServicesEnabled() const = 0;
  // A world board is set for this run (so the options offer sharing scores on it).
  virtual bool worldBoardEnabled() const { return false; }
  // The stage rectangle, once the host application has handed it to the game root.
  virtual std::optional<engine::Rect> viewport() const = 0;
  // The juggler that runs the screens' tweens (the engine's, in the game).
  virtual engine::Juggler& juggler() = 0;
  // The stage the screens' alerts open on (the engine's, in the game); nullptr: none opens.
  virtual engine::Stage* alertStage() = 0;
  // The look of the screens' controls and alerts (the game root's); nullptr: bare.
  virtual const ui::Theme* theme() const = 0;

  // Whether the menu's music plays.
  virtual bool menuMusicPlaying() const = 0;
  // Plays the menu's loop from its start for ever, unless it plays already or music is off.
  virtual void startMenuMusic() = 0;
  // Stops the menu music and drops its channel.
  virtual void stopMenuMusic() = 0;

  // Moves the game on; may replace the screen that asks from inside this call.
  virtual void flow(Flow next) = 0;

  // The running world: resume it, or end its game without a result (game over with 0).
  virtual void resumeWorld() = 0;
  virtual void quitWorld() = 0;

  // Played on a computer, with keys, mouse and pads (the screens' words name the keys).
  virtual bool desktop() const { return false; }
  // Asks the player whether to quit the program.
  virtual void askToQuit() {}
};

}  // namespace zandrel::ombrisk::screens
