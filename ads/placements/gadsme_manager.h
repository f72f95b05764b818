// GadsmeManager: starts the in-game ad-surface service 5 s of real time after launch and hands it
// the main camera of each scene that holds ad boards (adding the tap component to that camera).
// One per run: a later copy destroys its own object; the first is kept across scene changes.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/static_instance.h"
#include "platform/render/camera.h"

class GadsmeManager : public eng::Component {
 public:
  static inline eng::RunInstance<GadsmeManager> Instance;

  // --- Scene settings ---
  std::vector<std::string> sceneToDetectAds;  // scenes with ad boards
  std::string gameKey = "brikora";           // the game's key at the service
  float startDelay = 5.f;                     // real-time seconds before the service starts

  // --- State ---
  eng::Ref<eng::Camera> cameraForDebug;  // the camera the boards are seen and tapped through

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void UpdateCamera(eng::Camera* cam);
  // As UpdateCamera, and gives the camera's object a tap component when it has none.
  void UpdateCameraAndRaycaster(eng::Camera* cam);

 private:
  eng::Routine StartService();
  void OnSceneLoaded(const std::string& scene);
  void OnSceneUnloaded(const std::string& scene) {}

  eng::StaticInstance<&GadsmeManager::Instance> instanceSlot_{this};
  int loadedListener_ = 0;
  int unloadedListener_ = 0;
};
