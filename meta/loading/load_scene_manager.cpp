// Timed scene loaders: a named delayed call, then an immediate load.
#include "meta/loading/load_scene_manager.h"

#include "platform/core/scene.h"

void LoadSceneManager::Start() {
  Invoke("LoadScene", delay, [this] { LoadScene(); });
}

void LoadSceneManager::LoadScene() { eng::SceneManager::LoadScene(sceneName); }

void LoadNextScene::Start() {
  Invoke("LoadScene", kDelay, [this] { LoadScene(); });
}

void LoadNextScene::LoadScene() { eng::SceneManager::LoadScene(sceneName); }
