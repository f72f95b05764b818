// GadsmeManager: service start and the camera of each listed scene.
#include "ads/placements/gadsme_manager.h"

#include "ads/placements/gad_customer_raycast.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/services.h"

void GadsmeManager::Awake() {
  if (!instanceSlot_.ClaimIfFirst()) {
    eng::Destroy(gameObject());
    return;
  }
  eng::DontDestroyOnLoad(gameObject());
}

void GadsmeManager::Start() {
  // Only the registered manager starts the service, so a duplicate waiting to be destroyed cannot
  // start it a second time.
  if (Instance == this) StartRoutine(StartService());
}

void GadsmeManager::OnEnable() {
  // Zero means not subscribed. Both listeners are added and removed together, so testing one id
  // covers the pair.
  if (loadedListener_) return;
  // The callbacks hold a bare this, so they must be removed before the object goes; OnDestroy
  // calls OnDisable for that reason.
  loadedListener_ = eng::SceneManager::AddSceneLoaded([this](const std::string& s) { OnSceneLoaded(s); });
  unloadedListener_ = eng::SceneManager::AddSceneUnloaded([this](const std::string& s) { OnSceneUnloaded(s); });
}

void GadsmeManager::OnDisable() {
  if (!loadedListener_) return;
  // The id is cleared as it is handed over, so a second call, such as the one from OnDestroy,
  // returns at the check above.
  eng::SceneManager::RemoveListener(std::exchange(loadedListener_, 0));
  eng::SceneManager::RemoveListener(std::exchange(unloadedListener_, 0));
}

void GadsmeManager::OnDestroy() {
  OnDisable();
  instanceSlot_.Release();
}

eng::Routine GadsmeManager::StartService() {
  // Real time keeps running when the time scale is 0, so a paused game does not delay the start.
  co_await eng::WaitRealtime(startDelay);
  eng::IAdSurfaces& service = eng::Services::AdSurfaces();
  service.Initialize(gameKey);
  // The service's own diagnostics overlay stays off in the game.
  service.SetOption("debugOverlay", false);
  eng::Log::Info("In-game ad service initialized");
}

void GadsmeManager::UpdateCamera(eng::Camera* cam) {
  eng::Services::AdSurfaces().SetCamera(cam);
  cameraForDebug = eng::Ref<eng::Camera>(cam);
}

void GadsmeManager::UpdateCameraAndRaycaster(eng::Camera* cam) {
  // A null camera is passed on as well: no tap component is added, and cameraForDebug ends up
  // empty, which makes GADCustomerRaycast ignore taps.
  eng::Services::AdSurfaces().SetCamera(cam);
  if (cam && !cam->gameObject()->GetComponent<GADCustomerRaycast>()) cam->gameObject()->AddComponent<GADCustomerRaycast>();
  cameraForDebug = eng::Ref<eng::Camera>(cam);
}

void GadsmeManager::OnSceneLoaded(const std::string& scene) {
  for (const std::string& name : sceneToDetectAds) {
    if (name != scene) continue;
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
      eng::Log::Warning("No Main Camera found in scene: " + scene);
      // Neither the service nor cameraForDebug is touched on this path, so both keep the camera
      // they were given before.
      continue;
    }
    UpdateCamera(cam);
    // A camera that already has the component keeps just that one, even if the scene is listed
    // twice; two of them would each answer the same tap.
    if (!cam->gameObject()->GetComponent<GADCustomerRaycast>()) cam->gameObject()->AddComponent<GADCustomerRaycast>();
  }
}
