/*
 * Starts and stops looping tracks through the asset manager, reading the music option at each
 * start; the stored menu channel doubles as the mark that the menu's loop is on.
 */
#include "game/MusicDirector.hpp"

#include <climits>

#include "engine/AssetManager.hpp"
#include "game/RecordKeeper.hpp"

namespace zandrel::ombrisk {

namespace {
constexpr const char* menuMusic = "loop2";
constexpr float gameMusicVolume = 0.7f;
}  // namespace

MusicDirector::MusicDirector(engine::AssetManager& assets, const RecordKeeper& keeper)
    : _assets(assets), _keeper(keeper) {}

void MusicDirector::startMenuMusic() {
  // A second start would overwrite the only stored channel, and the first loop could no longer be
  // stopped.
  if (_menu || !_keeper.option("music")) return;
  _menu = _assets.playSound(menuMusic, INT_MAX, 1);
}

void MusicDirector::stopMenuMusic() {
  if (!_menu) return;
  _assets.stop(*_menu);
  _menu.reset();
}

platform::SoundChannel MusicDirector::playGameMusic(const std::string& name) {
  if (!_keeper.option("music")) return {};
  return _assets.playSound(name, INT_MAX, gameMusicVolume);
}

void MusicDirector::stop(platform::SoundChannel& channel) {
  if (channel.valid()) _assets.stop(channel);
  channel = {};
}

}  // namespace zandrel::ombrisk
