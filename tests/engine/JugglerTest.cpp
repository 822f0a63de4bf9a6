/*
 * Drives a juggler by hand: tests register tweens or delayed calls, pass seconds to advance, then
 * read the animated values and callback counters. No real clock is involved, so the expected
 * values follow from the elapsed fractions. Between them the cases cover who owns a property when
 * tweens overlap, what ends a tween early, and what a callback may do during a pass.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Image.hpp"
#include "engine/Juggler.hpp"

TEST(Juggler, TweensLinearlyAndCallsBackOnceAtTheEnd) {
  engine::Juggler j;
  engine::Quad q(10, 10);
  int done = 0;
  j.tween(q, 1.0, {{"alpha", 0}, {"x", 100}}, [&] { ++done; });
  j.advance(0.25);
  EXPECT_NEAR(q.alpha(), 0.75, 1e-6);
  EXPECT_NEAR(q.x(), 25, 1e-4);
  j.advance(0.5);
  EXPECT_EQ(done, 0);
  // The steps add up to 1.25 s on a 1 s tween, so the overshoot must land exactly on the targets,
  // not run past them.
  j.advance(0.5);
  EXPECT_EQ(q.alpha(), 0);
  EXPECT_EQ(q.x(), 100);
  EXPECT_EQ(done, 1);
  j.advance(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(j.size(), 0u);
}

TEST(Juggler, NewTweenOfAPropertyTakesOver) {
  engine::Juggler j;
  engine::Quad q(10, 10);
  int firstDone = 0, secondDone = 0;
  j.tween(q, 1.0, {{"x", 100}, {"alpha", 0}}, [&] { ++firstDone; });
  j.advance(0.5);  // x = 50
  j.tween(q, 0.5, {{"x", -50}}, [&] { ++secondDone; });
  j.advance(0.25);
  EXPECT_NEAR(q.x(), 0, 1e-4);         // from 50 toward -50, the old tween no longer writes x
  EXPECT_NEAR(q.alpha(), 0.25, 1e-6);  // the old tween keeps its other property
  // Both tweens finish in this step: the first has had 0.5 + 0.25 + 0.25 = 1 s, the second 0.5 s.
  // Losing x did not cost the first its callback, since alpha was still its own.
  j.advance(0.25);
  EXPECT_NEAR(q.x(), -50, 1e-4);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(firstDone, 1);

  // A tween that loses all its properties ends without calling back.
  int lost = 0;
  j.tween(q, 1.0, {{"y", 10}}, [&] { ++lost; });
  j.tween(q, 1.0, {{"y", 20}});
  j.advance(2);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(q.y(), 20);
}

TEST(Juggler, TweensOfADestroyedObjectEndWithoutCallingBack) {
  engine::Juggler j;
  int called = 0;
  {
    engine::Quad q(10, 10);
    j.tween(q, 1.0, {{"alpha", 0}}, [&] { ++called; });
    // A delayed call has no target, so the quad's lifetime is passed to tie it to the quad.
    j.delayedCall(
        0.5, [&] { ++called; }, q.lifetime());
  }
  j.advance(2);
  EXPECT_EQ(called, 0);

  engine::Quad disposed(1, 1);
  j.tween(disposed, 1.0, {{"x", 5}}, [&] { ++called; });
  disposed.dispose();
  j.advance(2);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(disposed.x(), 0);
}

TEST(Juggler, TweensStartedInACallbackBeginOnTheNextAdvance) {
  engine::Juggler j;
  engine::Quad q(10, 10);
  j.tween(q, 0.5, {{"alpha", 0.5}}, [&] { j.tween(q, 1.0, {{"alpha", 0}}); });
  j.advance(0.5);
  EXPECT_FLOAT_EQ(q.alpha(), 0.5f);
  // The chained tween starts from alpha 0.5, and half of its second brings it to 0.25.
  j.advance(0.5);
  EXPECT_FLOAT_EQ(q.alpha(), 0.25f);
}

TEST(Juggler, TweensCustomPropertiesOfAnyObject) {
  engine::Juggler j;
  struct Counter {
    double score = 0, total = 100;
  } c;
  // This token stands for the target's lifetime, as a plain struct has none to offer; it must stay
  // held while the tween runs.
  auto life = std::make_shared<int>(0);
  j.tween(&c, life, 1.0,
          {{"score", [&] { return c.score; }, [&](double v) { c.score = v; }, 60},
           {"totalScore", [&] { return c.total; }, [&](double v) { c.total = v; }, 160}});
  j.advance(0.5);
  EXPECT_DOUBLE_EQ(c.score, 30);
  EXPECT_DOUBLE_EQ(c.total, 130);
  j.advance(0.5);
  EXPECT_DOUBLE_EQ(c.score, 60);
  EXPECT_DOUBLE_EQ(c.total, 160);
}

TEST(Juggler, ACompletionThatThrowsEndsOnlyItsOwnTween) {
  engine::Juggler juggler;
  auto life = std::make_shared<int>(0);
  double x = 0;
  int later = 0;
  juggler.delayedCall(
      0.1, [] { throw std::runtime_error("broke"); }, life);
  juggler.tween(&x, life, 0.2, {{"x", [&] { return x; }, [&](double v) { x = v; }, 10}});
  EXPECT_THROW(juggler.advance(0.1), std::runtime_error);
  EXPECT_DOUBLE_EQ(x, 5) << "the other tweens of the pass still advanced";
  juggler.delayedCall(
      0.1, [&] { ++later; }, life);
  // The first step completes both x and the new call; the second shows that neither the call nor
  // the one that threw runs again.
  juggler.advance(0.1);
  juggler.advance(0.1);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(juggler.size(), 0u);
}
