// InternetCheck: the check loop and the alert.
#include "meta/menus/internet_check.h"

#include "platform/core/log.h"
#include "platform/services/services.h"

void InternetCheck::Start() {
  // The first check comes on the next frame, as every later one.
  loop_ = StartRoutine(Loop());
}

void InternetCheck::Retry_Btn_Clicked() { RunCheck(); }

bool InternetCheck::CheckOnce() {
  if (eng::Services::Device().InternetReachable()) return true;
  eng::Log::Info("No internet connection");
  alert = true;
  eng::Ref<InternetCheck> self(this);
  inShowAlert_ = true;
  eng::Services::NativeUI().ShowAlert(kTitle, kMessage, "OK", [self] {
    if (self) self->OnAlertClosed();
  });
  inShowAlert_ = false;
  // An alert that closed before ShowAlert returned is checked again on the next frame, not
  // inside itself (an offline device would otherwise recurse without end).
  if (closedEarly_) {
    closedEarly_ = false;
    if (!checking()) loop_ = StartRoutine(Loop());
  }
  return false;
}

void InternetCheck::RunCheck() {
  if (alert) return;  // no checks while the alert is up
  // Offline, CheckOnce has put up the alert and a running loop ends at its next step.
  if (CheckOnce() && !checking()) loop_ = StartRoutine(Loop());
}

void InternetCheck::OnAlertClosed() {
  alert = false;
  if (inShowAlert_) {
    closedEarly_ = true;
    return;
  }
  RunCheck();
}

eng::Routine InternetCheck::Loop() {
  for (;;) {
    co_await eng::NextFrame();
    if (alert || !CheckOnce()) co_return;
  }
}
