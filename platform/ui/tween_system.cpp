// The engine's tween system and the tween helpers.
#include "platform/ui/tween_system.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace eng {

// Connects a tween runner to the engine frame and offers helpers that animate common properties on
// it. PostUpdate steps the runner with scaled and unscaled frame time, and the helpers find it
// through the current engine. Their getters and setters capture raw pointers, so the liveness
// passed along with them is what stops the runner from calling into a destroyed object.
void TweenSystem::PostUpdate() { runner_.Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

TweenSystem* TweenSystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<TweenSystem>() : nullptr;
}

namespace Tweens {
namespace {

// Without a running TweenSystem (a set-up error) the value jumps to its end and a completion action runs at once.
TweenRunner* Runner() {
  if (TweenSystem* s = TweenSystem::Get()) return &s->runner();
  Log::Error("Tweens: no TweenSystem registered; the value jumps to its end");
  return nullptr;
}

Tween Start(const void* target, TweenRunner::Getter get, TweenRunner::Setter set, float to, float duration,
            std::weak_ptr<Liveness> life) {
  if (TweenRunner* r = Runner()) return r->To(target, std::move(get), std::move(set), to, duration, std::move(life));
  set(to);
  return Tween::Finished();
}

}  // namespace

Tween Fade(Graphic& g, float to, float duration) {
  // The key is this exact address, so Kill and IsTweening must be given the same Graphic pointer.
  Graphic* p = &g;
  return Start(p, [p] { return p->GetAlpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration, g.liveness());
}

Tween Fade(CanvasGroup& g, float to, float duration) {
  CanvasGroup* p = &g;
  return Start(p, [p] { return p->GetAlpha(); }, [p](float a) { p->SetAlpha(a); }, to, duration, g.liveness());
}

Tween Scale(Transform& t, float to, float duration) {
  Transform* p = &t;
  std::weak_ptr<Liveness> life;
  // A transform without a game object gives no owner, so it must then outlive the tween.
  if (t.gameObject()) life = t.gameObject()->liveness();
  // Only x is read but all axes are written: a scale of (1, 2, 1) becomes uniform at the first
  // step.
  return Start(p, [p] { return p->localScale().x; }, [p](float s) { p->SetLocalScale(Vec3(s)); }, to, duration,
                     life);
}

int Kill(const void* target, bool complete) {
  TweenSystem* s = TweenSystem::Get();
  return s ? s->runner().Kill(target, complete) : 0;
}
void KillAll(bool complete) {
  if (TweenSystem* s = TweenSystem::Get()) s->runner().KillAll(complete);
}
bool IsTweening(const void* target) {
  TweenSystem* s = TweenSystem::Get();
  return s && s->runner().IsTweening(target);
}

}  // namespace Tweens
}  // namespace eng
