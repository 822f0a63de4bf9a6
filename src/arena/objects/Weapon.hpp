#pragma once

#include "arena/core/Item.hpp"

namespace zandrel::ombrisk::objects {

// A pickup that adds one shot to every volley.
class Weapon : public core::Item {
 public:
  Weapon(core::WorldServices& services, double x, double y);
  void useIt(core::Mode& mode) override;
};

}  // namespace zandrel::ombrisk::objects
