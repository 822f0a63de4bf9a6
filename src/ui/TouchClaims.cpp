/*
 * Keeps, per stage context, a table from touch id to the owner holding that touch; every call
 * looks the table up again through of(). The first claimant keeps a touch until it releases it or
 * a touch with the same id begins.
 */
#include "ui/TouchClaims.hpp"

#include "engine/Context.hpp"
#include "engine/DisplayObject.hpp"

namespace ui {

TouchClaims* TouchClaims::of(const engine::TouchEvent& touch) {
  engine::Context* context = touch.target ? touch.target->context() : nullptr;
  return context ? &context->share<TouchClaims>() : nullptr;
}

bool TouchClaims::claim(const engine::TouchEvent& touch, const void* owner) {
  TouchClaims* claims = of(touch);
  if (!claims) return true;
  // emplace leaves an existing entry alone: if A holds touch 7, B gets false, while A asking again
  // gets true.
  auto [it, inserted] = claims->_owners.emplace(touch.id, owner);
  return inserted || it->second == owner;
}

bool TouchClaims::claimedByOther(const engine::TouchEvent& touch, const void* self) {
  TouchClaims* claims = of(touch);
  if (!claims) return false;
  auto it = claims->_owners.find(touch.id);
  return it != claims->_owners.end() && it->second != self;
}

bool TouchClaims::claimed(const engine::TouchEvent& touch) {
  TouchClaims* claims = of(touch);
  return claims && claims->_owners.count(touch.id) != 0;
}

void TouchClaims::release(const engine::TouchEvent& touch, const void* owner) {
  TouchClaims* claims = of(touch);
  if (!claims) return;
  auto it = claims->_owners.find(touch.id);
  // The owner check keeps a control that lost the claim from freeing its rival's.
  if (it != claims->_owners.end() && it->second == owner) claims->_owners.erase(it);
}

void TouchClaims::began(const engine::TouchEvent& touch) {
  if (TouchClaims* claims = of(touch)) claims->_owners.erase(touch.id);
}

}  // namespace ui
