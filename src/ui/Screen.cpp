#include "ui/Screen.hpp"

namespace ui {

Screen::Screen() {
  setHitsOwnArea(true);
}

void Screen::dispatchEventWith(const std::string& event) {
  if (disposed() || !_dispatch) return;
  // The handler may replace this screen; keep the router alive through the call.
  auto dispatch = _dispatch;
  dispatch(event);
}

}  // namespace ui
