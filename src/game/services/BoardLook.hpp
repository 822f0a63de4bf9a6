#pragma once

#include <memory>
#include <string>

#include "engine/DisplayObject.hpp"
#include "engine/TextField.hpp"
#include "engine/TouchEvent.hpp"

namespace ui {
class Label;
class Theme;
}  // namespace ui

namespace zandrel::ombrisk::services {

// The look the leaderboard view and its World page share.
namespace boardLook {

constexpr unsigned dimColor = 0x05060F;
constexpr unsigned panelColor = 0x141833;
constexpr unsigned headingColor = 0x5FE8FF;
constexpr unsigned textColor = 0xFFFFFF;
constexpr unsigned quietColor = 0x9AA3C7;

// A line of text that takes no touches; `width` 0 leaves it its own width.
std::unique_ptr<ui::Label> text(const ui::Theme* theme, const std::string& content, float size,
                                unsigned color, bool bold = false, float width = 0,
                                engine::TextAlign align = engine::TextAlign::Left);
// The theme's panel frame at that size, or a flat block without a theme.
std::unique_ptr<engine::DisplayObject> panel(const ui::Theme* theme, float width, float height);
// "2024-05-01" of "2024-05-01T18:30:00Z".
std::string day(const std::string& date);

// Follows the first finger that lands until it lifts: a tap anywhere closes a board.
class Tap {
 public:
  // True when the finger followed lifts with this event.
  bool lifted(const engine::TouchEvent& event);

 private:
  long long _id = 0;
  bool _down = false;
};

}  // namespace boardLook
}  // namespace zandrel::ombrisk::services
