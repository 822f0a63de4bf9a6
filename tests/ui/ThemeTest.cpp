#include <gtest/gtest.h>

#include <memory>

#include "ui/Theme.hpp"

namespace {

TEST(Theme, TheThemeMadeBeforeIsCurrentAgainWhenTheNewerOneGoes) {
  ui::Theme outer;
  EXPECT_EQ(ui::Theme::current(), &outer);
  {
    ui::Theme inner;
    EXPECT_EQ(ui::Theme::current(), &inner);
  }
  EXPECT_EQ(ui::Theme::current(), &outer);

  // Out of order: the older goes first, the newer stays current, then none is left.
  auto first = std::make_unique<ui::Theme>();
  auto second = std::make_unique<ui::Theme>();
  first.reset();
  EXPECT_EQ(ui::Theme::current(), second.get());
  second.reset();
  EXPECT_EQ(ui::Theme::current(), &outer);
}

}  // namespace
