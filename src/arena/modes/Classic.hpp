#pragma once

#include "arena/core/Mode.hpp"

namespace zandrel::ombrisk::modes {

// Duzevivaz: every seeded kind, three spare ships, free shooting, and an extra gun as a gift at
// 1,000, 10,000 and 100,000 points.
class Classic : public core::Mode {
 public:
  explicit Classic(core::WorldServices& services);

  void update(double passedTime) override;

  int currentGift() const { return _currentGift; }

 protected:
  // Gifts given so far, 0 to 3.
  int _currentGift = 0;
};

}  // namespace zandrel::ombrisk::modes
