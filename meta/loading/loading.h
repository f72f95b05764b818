// Loading: the loading panel. Showing its object starts a run: a pause (1 second unless the scene
// sets another), then a fill bar and percentage over `fillTime` seconds, all in real time (a
// paused game still loads).
// Scene mode loads `sceneName` in the background during the fill, held at 0.9 until the fill
// ends, and then lets it replace the current scene. Object mode (the fake loading overlay)
// loads nothing and at the end shows one object, hides another and hides the panel.
// Hiding the panel stops a run without completing it.
#pragma once
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/graphic.h"

class Loading : public eng::Component {
 public:
  eng::Ref<eng::Image> fillImage;     // fill amount 0..1 follows the progress
  eng::Ref<eng::Text> percentageText; // optional: "0%".."100%"
  float startPause = 1.f;             // seconds of real time between showing and the fill
  float fillTime = 10.f;              // seconds of real time for the fill
  std::string sceneName;              // scene mode: the scene to load; others may change it
  bool loadObjectInstead = false;     // object mode
  eng::Ref<eng::GameObject> objectToShow;  // object mode: shown at the end, may be none
  eng::Ref<eng::GameObject> objectToHide;  // object mode: hidden at the end, may be none

  std::shared_ptr<eng::AsyncOperation> _asyncOperation;  // the running background load
  eng::RoutineHandle _loadingRoutine;                    // the running run


  void OnEnable() override;
  void OnDisable() override;

  // Object-mode run: remembers both objects (either may be none) and shows the panel. When the
  // panel is already shown no new run starts; the one in progress ends with these objects.
  void ShowDummyLoading(eng::GameObject* objtoHide, eng::GameObject* objtoShow);
  // The end of a run (also callable by a scene control).
  void LoadingComplete();

  bool running() const { return _loadingRoutine && IsRoutineRunning(_loadingRoutine); }

 private:
  eng::Routine LoadingRun();
  void ShowProgress(float p);
};
