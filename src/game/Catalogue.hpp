#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/ModeConfig.hpp"

namespace zandrel::lang {
class Lang;
}

namespace zandrel::ombrisk {

struct Settings;

// One game mode of the catalogue, in page order.
struct ModeEntry {
  std::string name;
  std::string qualifiedName;
  std::string gradientTextureName;
  std::string iconTextureName;
  // The rules and tables of the mode's world.
  std::function<world::ModeConfig()> classReference;
  std::string music;                      // played looped while the mode is played
  std::string background;                 // the floor is the texture "background-" followed by this
  std::vector<std::string> achievements;  // played, 1,000, 10,000, 50,000 points; may be empty
  std::string leaderbordId;               // empty: the mode has no leaderboard
  bool storeHighscore = true;
  std::string help;
};

// The modes the game offers, in the order of the Welcome screen's pages, each with its help in
// the player's language and its leaderboard and achievement ids from the settings.
class Catalogue {
 public:
  // The names of the catalogue's modes, in page order.
  static constexpr std::array<std::string_view, 2> modeNames = {"Duzevivaz", "Vovevazaruv"};

  // On a desktop the help names the keys and pad buttons where the language table has words
  // for them.
  Catalogue(const lang::Lang& lang, const Settings& settings, bool desktop);

  const std::vector<ModeEntry>& modes() const { return _modes; }
  // The mode at `index`, which must be one of the catalogue's.
  const ModeEntry& at(int index) const { return _modes[std::size_t(index)]; }
  int size() const { return int(_modes.size()); }
  // The index of the mode called `name`, or -1 when there is none.
  int indexOf(const std::string& name) const;

 private:
  std::vector<ModeEntry> _modes;
};

}  // namespace zandrel::ombrisk
