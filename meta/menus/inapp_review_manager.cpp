// InappReviewManager: the two steps of the review flow, waited for frame by frame.
#include "meta/menus/inapp_review_manager.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace {
// The orange and green of the ad controller's log lines.
std::string Colorize(const std::string& text, const char* color) {
  return std::string("<color=") + color + ">" + text + "</color>";
}
}  // namespace

eng::Routine InappReviewManager::requireRate() {
  co_await eng::WaitRealtime(kStartDelay);
  struct Step {
    bool done = false;
    eng::ReviewError error = eng::ReviewError::NoError;
    eng::ReviewInfo info;
  };
  // Shared with the service's callbacks, which may outlive this routine.
  auto request = std::make_shared<Step>();
  eng::Services::NativeUI().RequestReviewFlow([request](eng::ReviewError e, eng::ReviewInfo info) {
    request->error = e;
    request->info = info;
    request->done = true;
  });
  // The wait reads the step through a plain pointer: `request` lives in this routine's frame, and
  // a lambda temporary with an owning capture in a co_await is destroyed twice by GCC 12.
  co_await eng::WaitUntil([r = request.get()] { return r->done; });
  if (request->error != eng::ReviewError::NoError) {
    eng::Log::Info(Colorize(eng::ReviewErrorName(request->error), "orange"));
    co_return;
  }
  auto launch = std::make_shared<Step>();
  eng::Services::NativeUI().LaunchReviewFlow(request->info, [launch](eng::ReviewError e) {
    launch->error = e;
    launch->done = true;
  });
  co_await eng::WaitUntil([l = launch.get()] { return l->done; });
  if (launch->error != eng::ReviewError::NoError) eng::Log::Info(Colorize(eng::ReviewErrorName(launch->error), "orange"));
  else eng::Log::Info(Colorize("Rate Us operation successfull", "green"));
}

void InappReviewManager::showRateMenu() { StartRoutine(requireRate()); }
