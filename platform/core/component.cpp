// Component conveniences that forward to the running engine.
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

// Passes a component's requests on to Engine::Current(), mostly with the component itself as the
// owner of the routine or timed call. With no engine running, requests are dropped and queries
// answer false, so callers need no check of their own. Destruction clears the alive flag in life_.
Component::~Component() { life_->alive = false; }

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  if (Engine* e = Engine::Current())
    e->SetComponentEnabled(this, on);
  else
    enabled_ = on;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* e = Engine::Current();
  // An empty handle reports that nothing was started.
  if (!e || !routine.valid()) return {};
  return e->StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle h) {
  if (Engine* e = Engine::Current()) e->StopRoutine(h);
}
void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}
bool Component::IsRoutineRunning(RoutineHandle h) const {
  Engine* e = Engine::Current();
  return e && e->IsRoutineRunning(h);
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  if (Engine* e = Engine::Current()) e->Invoke(this, name, delay, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) {
  if (Engine* e = Engine::Current()) e->CancelInvoke(this, &name);
}
void Component::CancelInvoke() {
  // Null in place of a name separates this from the named overload.
  if (Engine* e = Engine::Current()) e->CancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& name) const {
  Engine* e = Engine::Current();
  return e && e->IsInvoking(this, name);
}

}  // namespace eng
