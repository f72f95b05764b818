// Loading: the run, its progress display and its completion.
#include "meta/loading/loading.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"

// Showing the panel restarts a coroutine that waits, fills the bar frame by frame and hands over
// to LoadingComplete, while hiding it cancels the coroutine. The mode flag is read after the pause
// and again at completion, so a change between the two alters how the run ends.
void Loading::OnEnable() {
  // Both the bar and the figure start empty: the last run left "100%" behind.
  ShowProgress(0.f);
  if (_loadingRoutine) StopRoutine(_loadingRoutine);
  _loadingRoutine = StartRoutine(LoadingRun());
}

void Loading::OnDisable() {
  if (_loadingRoutine) StopRoutine(_loadingRoutine);
  _loadingRoutine = {};
}

void Loading::ShowDummyLoading(eng::GameObject* objtoHide, eng::GameObject* objtoShow) {
  loadObjectInstead = true;
  objectToHide = objtoHide;
  objectToShow = objtoShow;
  gameObject()->SetActive(true);
}

eng::Routine Loading::LoadingRun() {
  co_await eng::WaitRealtime(startPause);

  float elapsed = 0.f;
  // A load left over from a run that was stopped early belongs to no one now.
  _asyncOperation = nullptr;
  bool hasScene = !loadObjectInstead && !sceneName.empty();
  if (hasScene) {
    _asyncOperation = eng::SceneManager::LoadSceneAsync(sceneName);
    if (_asyncOperation) _asyncOperation->allowSceneActivation = false;
  }

  while (elapsed < fillTime) {
    elapsed += eng::Time::unscaledDeltaTime();
    // The last frame can overshoot, hence the clamp; 2.5 of 10 seconds gives 0.25, shown as "25%".
    ShowProgress(fillTime > 0.f ? std::clamp(elapsed / fillTime, 0.f, 1.f) : 1.f);
    co_await eng::NextFrame();
  }
  ShowProgress(1.f);

  if (hasScene && _asyncOperation) {
    // With activation held back, progress stops at 0.9, so waiting for 1 would never end.
    auto op = _asyncOperation;
    while (op->progress < 0.9f) co_await eng::NextFrame();
  }
  LoadingComplete();
}

void Loading::ShowProgress(float p) {
  if (fillImage) fillImage->SetFillAmount(p);
  if (percentageText) percentageText->SetText(std::to_string(int(std::lround(p * 100.f))) + "%");
}

void Loading::LoadingComplete() {
  eng::Log::Info("Loading Complete!");
  if (loadObjectInstead) {
    if (objectToShow) objectToShow->SetActive(true);
    if (objectToHide) objectToHide->SetActive(false);
    gameObject()->SetActive(false);
    // Object mode lasts one run; the next showing loads the scene unless ShowDummyLoading sets it
    // again.
    loadObjectInstead = false;
    return;
  }
  if (_asyncOperation) {
    _asyncOperation->allowSceneActivation = true;
  } else if (!sceneName.empty()) {
    // Reached when object mode was switched off mid-run, so no background load exists.
    eng::SceneManager::LoadScene(sceneName);
  }
}
