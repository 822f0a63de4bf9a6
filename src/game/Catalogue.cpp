/*
 * Builds the list of modes once, in the constructor, where a local helper turns each row of names
 * into a ModeEntry with its help and ids. Nothing changes the list afterwards, so an index from
 * indexOf() stays good for at().
 */
#include "game/Catalogue.hpp"

#include <utility>

#include "game/Settings.hpp"
#include "game/lang/Lang.hpp"
#include "world/Modes.hpp"

namespace zandrel::ombrisk {

Catalogue::Catalogue(const lang::Lang& lang, const Settings& settings, bool desktop) {
  auto entry = [&](std::string name, std::string qualifiedName, std::string gradient,
                   std::string icon, world::ModeConfig (*rules)(), std::string music,
                   std::string background) {
    ModeEntry mode;
    // The desktop help is tried first, as "Duzevivaz-help-desktop"; when it is empty,
    // "Duzevivaz-help" is used. Both lookups need `name`, so they come before it is moved away.
    std::string desktopHelp = desktop ? lang.getLang(name + "-help-desktop") : "";
    mode.help = desktopHelp.empty() ? lang.getLang(name + "-help") : desktopHelp;
    mode.name = std::move(name);
    mode.qualifiedName = std::move(qualifiedName);
    mode.gradientTextureName = std::move(gradient);
    mode.iconTextureName = std::move(icon);
    mode.classReference = rules;
    mode.music = std::move(music);
    mode.background = std::move(background);
    // The ids are filed under the qualified name, not the name shown to indexOf().
    if (const Settings::ModeIds* ids = settings.modeIds(mode.qualifiedName)) {
      mode.leaderbordId = ids->leaderboard;
      // All four or none: a list of any other length leaves the mode without achievements.
      if (ids->achievements.size() == 4) mode.achievements = ids->achievements;
    }
    mode.storeHighscore = true;
    _modes.push_back(std::move(mode));
  };
  entry(std::string(modeNames[0]), "crescendo", "gradiant-classic", "icon-classic",
        &world::duzevivaz, "loop4", "blue");
  entry(std::string(modeNames[1]), "vovevazaruv", "gradiant-minesweeper", "icon-minesweeper",
        &world::vovevazaruv, "loop5", "pink");
}

// The match is exact, case included. Check for -1 before calling at(), which does no range check.
int Catalogue::indexOf(const std::string& name) const {
  for (std::size_t i = 0; i < _modes.size(); ++i) {
    if (_modes[i].name == name) return int(i);
  }
  return -1;
}

}  // namespace zandrel::ombrisk
