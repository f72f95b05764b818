// Tweens stepped on a fixed frame time.
#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Sixty frames make one second, so the frame counts below read as time: 30 steps cover a 0.5 s
// tween.
constexpr float kDt = 1.f / 60.f;

// The accessors capture this, so a Value must stay put and outlive its tweens. Its address is also
// the target key given to IsTweening and Kill.
struct Value {
  float v = 0.f;
  TweenRunner::Getter get() { return [this] { return v; }; }
  TweenRunner::Setter set() { return [this](float x) { v = x; }; }
};

void Step(TweenRunner& r, int frames, float gameDt = kDt, float realDt = kDt) {
  for (int i = 0; i < frames; ++i) r.Update(gameDt, realDt);
}

TEST(Tween, QuinticCoversHalfItsWayAtTheExpectedFraction) {
  TweenRunner r;
  Value x;
  // Out-quint follows 1 - (1 - t)^5; setting that to 0.5 gives t = 1 - 0.5^(1/5). With a 1 s
  // duration the fraction is also the time in seconds.
  const float fraction = 1.f - std::pow(0.5f, 0.2f);  // ~0.1294
  r.To(&x, x.get(), x.set(), 1.f, 1.f).SetEase(Ease::OutQuint);
  const int frames = 8;
  Step(r, frames, fraction / frames);
  EXPECT_NEAR(x.v, 0.5f, 1e-4f);
  EXPECT_NEAR(EaseValue(Ease::Linear, 0.3f), 0.3f, 1e-6f);
}

TEST(Tween, YoyoLoopReturnsToItsStartAfterTwoDurations) {
  TweenRunner r;
  Value s{1.f};
  r.To(&s, s.get(), s.set(), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  Step(r, 30);  // one duration: at the far end
  EXPECT_NEAR(s.v, 1.2f, 1e-3f);
  Step(r, 30);  // two durations: back at the start
  EXPECT_NEAR(s.v, 1.f, 1e-3f);
  // 600 frames are 10 s, or twenty durations of 0.5 s.
  Step(r, 600);
  EXPECT_TRUE(r.IsTweening(&s)) << "endless loops never complete";
}

TEST(Tween, GameClockFreezesWithTimeScaleZeroRealClockDoesNot) {
  TweenRunner r;
  Value game, real;
  r.To(&game, game.get(), game.set(), 1.f, 0.5f);
  r.To(&real, real.get(), real.set(), 1.f, 0.5f).SetRealtime(true);
  Step(r, 60, /*gameDt=*/0.f, /*realDt=*/kDt);
  EXPECT_EQ(game.v, 0.f);
  EXPECT_EQ(real.v, 1.f);
  EXPECT_TRUE(r.IsTweening(&game));
  EXPECT_FALSE(r.IsTweening(&real));
}

TEST(Tween, CompletionRunsOnceAndMayChainANewTween) {
  // A fade in followed by a fade out, started from the first one's completion.
  TweenRunner r;
  Value a;
  int done = 0, doneOut = 0;
  // The completion adds a tween to the same runner from inside its Update, so the runner must cope
  // with its list growing during the walk.
  r.To(&a, a.get(), a.set(), 1.f, 0.5f).OnComplete([&] {
    ++done;
    r.To(&a, a.get(), a.set(), 0.f, 0.5f).OnComplete([&] { ++doneOut; });
  });
  // 0.5 s is 30 frames; the extra one absorbs float rounding in the summed time. The fade out may
  // already have started, hence the loose tolerance below.
  Step(r, 31);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(a.v, 1.f, 0.05f);
  Step(r, 31);
  EXPECT_EQ(doneOut, 1);
  EXPECT_EQ(a.v, 0.f);
  Step(r, 30);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(r.activeCount(), 0);
}

TEST(Tween, KillStopsWithoutCompletingUnlessAsked) {
  TweenRunner r;
  Value a, b, c;
  int actions = 0;
  r.To(&a, a.get(), a.set(), 1.f, 1.f).OnComplete([&] { ++actions; });
  r.To(&b, b.get(), b.set(), 1.f, 1.f).OnComplete([&] { ++actions; });
  r.To(&c, c.get(), c.set(), 1.f, 1.f);
  Step(r, 6);
  const float frozen = a.v;
  EXPECT_EQ(r.Kill(&a), 1);
  EXPECT_FALSE(r.IsTweening(&a));
  Step(r, 120);
  EXPECT_EQ(a.v, frozen);
  EXPECT_EQ(actions, 1) << "only b completed";
  EXPECT_EQ(r.Kill(&a), 0) << "killing a target without tweens is harmless";

  r.To(&a, a.get(), a.set(), 5.f, 1.f).OnComplete([&] { ++actions; });
  // Completing on kill jumps the value to its end, 5, and runs the callback, taking actions from 1
  // to 2.
  r.Kill(&a, /*complete=*/true);
  EXPECT_EQ(a.v, 5.f);
  EXPECT_EQ(actions, 2);
}

TEST(Tween, KillAllAndKillFromInsideACompletion) {
  TweenRunner r;
  Value a, b;
  // This fires after about 6 frames, while Update is still running. The 1 s tween on b could not
  // finish in 10 frames, so only KillAll can bring the count to 0.
  r.To(&a, a.get(), a.set(), 1.f, 0.1f).OnComplete([&] { r.KillAll(); });
  r.To(&b, b.get(), b.set(), 1.f, 1.f);
  Step(r, 10);
  EXPECT_EQ(r.activeCount(), 0);
  const float bv = b.v;
  Step(r, 10);
  EXPECT_EQ(b.v, bv);
}

TEST(Tween, EndsSilentlyWhenItsOwnerIsDestroyed) {
  TweenRunner r;
  auto life = std::make_shared<Liveness>();
  Value a;
  bool completed = false;
  r.To(&a, a.get(), a.set(), 1.f, 0.5f, life).OnComplete([&] { completed = true; });
  Step(r, 3);
  const float before = a.v;
  life->alive = false;
  // A dead owner counts at once, before any further Update.
  EXPECT_FALSE(r.IsTweening(&a));
  Step(r, 60);
  EXPECT_EQ(a.v, before);
  EXPECT_FALSE(completed);
}

TEST(Tween, ZeroDurationAndFiniteYoyoEndWhereTheyShould) {
  TweenRunner r;
  Value a, b;
  r.To(&a, a.get(), a.set(), 3.f, 0.f);
  // Two loops of 0.25 s take 30 frames, out to 2 and back to 0; the 41 steps below cover them.
  r.To(&b, b.get(), b.set(), 2.f, 0.25f).SetLoops(2, LoopType::Yoyo);
  Step(r, 1);
  EXPECT_EQ(a.v, 3.f);
  Step(r, 40);
  EXPECT_EQ(b.v, 0.f) << "two back-and-forth loops end at the start";
  EXPECT_EQ(r.activeCount(), 0);
}

}  // namespace
}  // namespace eng
