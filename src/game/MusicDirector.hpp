#pragma once

#include <optional>
#include <string>

#include "platform/Audio.hpp"

namespace engine {
class AssetManager;
}

namespace zandrel::ombrisk {

class RecordKeeper;

// What music plays: the menu's loop while the menus show, and each game's own loop while it is
// played, both only while the player's "music" option is on. The menu's channel is kept here;
// a game keeps its own, so that stopping one never stops the other (at a game's end the menu's
// starts before the game's stops).
class MusicDirector {
 public:
  // Both are borrowed and outlive the director.
  MusicDirector(engine::AssetManager& assets, const RecordKeeper& keeper);

  // Plays the menu's loop from its start, unless it plays already or music is off.
  void startMenuMusic();
  void stopMenuMusic();
  bool menuMusicPlaying() const { return _menu.has_value(); }

  // Plays a game's loop `name` for ever; an invalid channel when music is off.
  platform::SoundChannel playGameMusic(const std::string& name);
  // Stops a channel of playGameMusic (an invalid one is left alone) and clears it.
  void stop(platform::SoundChannel& channel);

 private:
  engine::AssetManager& _assets;
  const RecordKeeper& _keeper;
  std::optional<platform::SoundChannel> _menu;
};

}  // namespace zandrel::ombrisk
