#pragma once

#include "arena/core/Item.hpp"

namespace zandrel::ombrisk::objects {

// A pickup that adds 20 points per second to the ship's speed.
class Boost : public core::Item {
 public:
  Boost(core::WorldServices& services, double x, double y);
  void useIt(core::Mode& mode) override;
};

}  // namespace zandrel::ombrisk::objects
