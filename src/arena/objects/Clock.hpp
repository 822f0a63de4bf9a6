#pragma once

#include "arena/core/Item.hpp"

namespace zandrel::ombrisk::objects {

// A pickup that adds five seconds to the countdown.
class Clock : public core::Item {
 public:
  Clock(core::WorldServices& services, double x, double y);
  void useIt(core::Mode& mode) override;
};

}  // namespace zandrel::ombrisk::objects
