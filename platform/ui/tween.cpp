// Tween stepping, easing and loops.
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace eng {

// Carries float values from a start to an end over time and hands them to setter callbacks. The
// runner owns the shared state of its tweens, while handles hold weak references to it. Update
// adds frame time to the elapsed time, samples the curve and writes the value; tweens created
// meanwhile wait in a pending list that is merged when the step ends. Ending a tween only raises
// its ended flag. The entry is erased later, outside the stepping loop, so that indices stay valid
// while callbacks run.
struct TweenState {
  const void* target = nullptr;
  TweenRunner::Getter get;
  TweenRunner::Setter set;
  std::weak_ptr<Liveness> owner;
  bool hasOwner = false;
  float from = 0, to = 0, duration = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  TweenClock clock = TweenClock::Game;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  bool ended = false;

  bool OwnerGone() const {
    // An empty weak_ptr also fails to lock, so this flag tells a tween started without an owner
    // from one whose owner has died.
    if (!hasOwner) return false;
    auto l = owner.lock();
    return !l || !l->alive;
  }
  // Value at the current elapsed time.
  float Sample() const {
    if (duration <= 0.f) return EndValue();
    float pos = elapsed / duration;
    // The whole part counts finished loops and the rest is the place within the current one. With
    // duration 2 and elapsed 2.5, pos is 1.25: loop 1, frac 0.25, which Yoyo turns into 0.75
    // because loop 1 is odd.
    float loop = std::floor(pos);
    float frac = pos - loop;
    // At the exact end frac would be 0 again, the start of another loop, so the end value is
    // returned instead.
    if (loops >= 0 && pos >= float(loops)) return EndValue();
    if (loopType == LoopType::Yoyo && (int64_t(loop) & 1)) frac = 1.f - frac;
    return LerpUnclamped(from, to, EaseValue(ease, frac));
  }
  float EndValue() const {
    // An even number of back-and-forth loops ends where it began.
    if (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) return from;
    return to;
  }
};

float EaseValue(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuint: {
      // u is the part still to go; at t = 0.5 the result is 1 - 0.03125, about 0.97 of the way.
      float u = 1.f - t;
      return 1.f - u * u * u * u * u;
    }
  }
  return t;
}

// --- Tween handle ---

Tween& Tween::SetEase(Ease e) {
  if (auto s = state_.lock()) s->ease = e;
  return *this;
}
Tween& Tween::SetClock(TweenClock c) {
  if (auto s = state_.lock()) s->clock = c;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto s = state_.lock()) {
    s->loops = loops == 0 ? 1 : loops;
    s->loopType = type;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
  if (finished_) {
    finished_ = false;  // runs once
    if (action) action();
    return *this;
  }
  if (auto s = state_.lock()) s->onComplete = std::move(action);
  return *this;
}
bool Tween::active() const {
  auto s = state_.lock();
  return s && !s->ended;
}
void Tween::Kill(bool complete) {
  auto s = state_.lock();
  if (!s || s->ended) return;
  // Set before the callbacks, so that a Kill made from inside them returns at the check above.
  s->ended = true;
  if (complete && !s->OwnerGone()) {
    if (s->set) s->set(s->EndValue());
    if (s->onComplete) {
      auto action = std::move(s->onComplete);
      action();
    }
  }
}

// --- Runner ---

TweenRunner::~TweenRunner() = default;

Tween TweenRunner::To(const void* target, Getter get, Setter set, float to, float duration, std::weak_ptr<Liveness> owner) {
  auto s = std::make_shared<TweenState>();
  s->target = target;
  // Must be read before the move below empties owner.
  s->hasOwner = !owner.expired();
  s->owner = std::move(owner);
  s->from = get ? get() : 0.f;
  s->get = std::move(get);
  s->set = std::move(set);
  s->to = to;
  // A negative duration counts as zero, and a finite tween then ends in its first step.
  s->duration = std::max(duration, 0.f);
  (updating_ ? pending_ : tweens_).push_back(s);
  return Tween(s);
}

void TweenRunner::Finish(TweenState& s, bool runAction) {
  s.ended = true;
  if (runAction && s.onComplete) {
    auto action = std::move(s.onComplete);
    action();
  }
}

void TweenRunner::Update(float gameDt, float realDt) {
  updating_ = true;
  // Indexing (not iterators): completion actions may start tweens, which go to pending_.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->ended) continue;
    if (s->OwnerGone()) {
      s->ended = true;
      continue;
    }
    s->elapsed += s->clock == TweenClock::Real ? realDt : gameDt;
    // Duration 0.5 with 3 loops is done at 1.5 elapsed; a negative loop count never is.
    const bool done = s->loops >= 0 && s->elapsed >= s->duration * float(s->loops);
    if (s->set) s->set(done ? s->EndValue() : s->Sample());
    if (done) Finish(*s, true);
  }
  updating_ = false;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->ended; }), tweens_.end());
  for (auto& p : pending_)
    if (!p->ended) tweens_.push_back(std::move(p));
  pending_.clear();
}

int TweenRunner::Kill(const void* target, bool complete) {
  int n = 0;
  for (auto* list : {&tweens_, &pending_})
    for (size_t i = 0; i < list->size(); ++i) {
      // Index and copied pointer survive a completion action that starts a tween and so makes the
      // list reallocate.
      std::shared_ptr<TweenState> s = (*list)[i];
      if (s->ended || s->target != target) continue;
      Tween(s).Kill(complete);
      ++n;
    }
  // During a step Update is still walking the list, so the ended entries are left for it to erase.
  if (!updating_) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->ended; }), tweens_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const auto& s) { return s->ended; }), pending_.end());
  }
  return n;
}

void TweenRunner::KillAll(bool complete) {
  // The copy fixes which tweens are killed before the first completion action runs.
  std::vector<std::shared_ptr<TweenState>> all = tweens_;
  all.insert(all.end(), pending_.begin(), pending_.end());
  for (auto& s : all) Tween(s).Kill(complete);
  // Completion actions may have started new tweens: keep those.
  if (!updating_) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->ended; }), tweens_.end());
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const auto& s) { return s->ended; }), pending_.end());
  }
}

bool TweenRunner::IsTweening(const void* target) const {
  for (auto* list : {&tweens_, &pending_})
    for (const auto& s : *list)
      if (!s->ended && s->target == target && !s->OwnerGone()) return true;
  return false;
}

// Unlike IsTweening, this still counts a tween whose owner is gone until the next Update marks it
// ended.
int TweenRunner::activeCount() const {
  int n = 0;
  for (auto* list : {&tweens_, &pending_})
    for (const auto& s : *list) n += !s->ended;
  return n;
}

}  // namespace eng
