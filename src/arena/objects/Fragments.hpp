#pragma once

#include "arena/core/Item.hpp"

namespace zandrel::ombrisk::objects {

// A pickup that releases eight shots from the ship's centre, one every 45 degrees.
class Fragments : public core::Item {
 public:
  Fragments(core::WorldServices& services, double x, double y);
  void useIt(core::Mode& mode) override;
};

}  // namespace zandrel::ombrisk::objects
