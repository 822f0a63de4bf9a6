#pragma once

#include <string>

#include "game/Record.hpp"

namespace hardening {

// The two records the save writer alternates between, and the key it scrambles them with. They
// differ in every key and in length, so a file holding parts of both, or a cut one, cannot pass for
// either; they are large enough that a kill often lands in the middle of a write.
inline const std::string killKey =
    "Kx7#pQ2!vL9@wR4$zT6%mN8^bJ3&cH5*dG1(eF0)aS9-qW2+eR4=tY6[uI8]oP0{lK7}jH5|gF3;dS1:aZ9<xC7>vB5?"
    "nM3,kL1.jH9/gF7~dS5`";

inline zandrel::ombrisk::Record oldRecord() {
  zandrel::ombrisk::Record r;
  r.set("music", true);
  r.set("sounds", false);
  r.set("totalPoints", 4200);
  r.set("score-crescendo", 4200);
  r.set("notes", std::string(40000, 'o'));
  return r;
}

inline zandrel::ombrisk::Record newRecord() {
  zandrel::ombrisk::Record r;
  r.set("music", false);
  r.set("invert", true);
  r.set("totalPoints", 123456789);
  r.set("activePlayerName", "Zoë Ñúñez");
  r.set("notes", std::string(70000, 'n'));
  return r;
}

}  // namespace hardening
