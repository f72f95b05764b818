// Scenes: named builder functions registered in build order. Loading replaces every object of
// the current scene (objects kept with DontDestroyOnLoad move along) at the end of the frame;
// a background load reports progress up to 0.9 and waits for allowSceneActivation.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Progress of a background load. Held by the caller; the scene manager updates it every frame.
struct AsyncOperation {
  float progress = 0.f;               // 0..0.9 while loading, 1 when done
  bool allowSceneActivation = true;   // while false the load holds at 0.9
  bool isDone = false;
  std::string scene;
};

namespace SceneManager {
using Builder = std::function<void()>;

// Registers a scene; its build index is its registration order. Re-registering replaces it.
void Register(const std::string& name, Builder builder);
bool Exists(const std::string& name);
std::vector<std::string> SceneNames();

// Switches at the end of the current frame. Unknown names log an error and keep the scene.
// Returns false for unknown names.
bool LoadScene(const std::string& name);
bool LoadScene(int buildIndex);
// Starts a background load; null for unknown names. Real-time paced (a short spread of frames).
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

std::string ActiveSceneName();
int ActiveSceneBuildIndex();

// Notifications with the scene's name. Return an id for removal.
int AddSceneLoaded(std::function<void(const std::string&)> fn);
int AddSceneUnloaded(std::function<void(const std::string&)> fn);
void RemoveListener(int id);

// Loads the first scene immediately (no frame needed); the app uses it at start.
bool LoadSceneNow(const std::string& name);
// Advances background loads; the engine's scene system calls this once per frame.
void Tick();
// Forgets every registration and listener. They belong to the running engine: a new engine
// starts with none.
void Reset();
}  // namespace SceneManager

}  // namespace eng
