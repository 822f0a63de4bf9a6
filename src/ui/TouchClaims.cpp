#include "ui/TouchClaims.hpp"

#include <map>

namespace ui {

namespace {
std::map<long long, const void*>& claims() {
  static std::map<long long, const void*> map;
  return map;
}
}  // namespace

bool TouchClaims::claim(long long touchId, const void* owner) {
  auto [it, inserted] = claims().emplace(touchId, owner);
  return inserted || it->second == owner;
}

bool TouchClaims::claimedByOther(long long touchId, const void* self) {
  auto it = claims().find(touchId);
  return it != claims().end() && it->second != self;
}

bool TouchClaims::claimed(long long touchId) {
  return claims().count(touchId) != 0;
}

void TouchClaims::release(long long touchId, const void* owner) {
  auto it = claims().find(touchId);
  if (it != claims().end() && it->second == owner) claims().erase(it);
}

void TouchClaims::began(long long touchId) {
  claims().erase(touchId);
}

}  // namespace ui
