// Timed scene loaders: a scene that holds one moves on to a named scene a fixed time of game
// time after it starts (the splash goes to "MainMenu" after 3 seconds).
#pragma once
#include <string>

#include "platform/core/component.h"

class LoadSceneManager : public eng::Component {
 public:
  float delay = 3.f;  // seconds of game time after start
  std::string sceneName = "MainMenu";

  void Start() override;
  void LoadScene();
};

class LoadNextScene : public eng::Component {
 public:
  static constexpr float kDelay = 15.f;  // seconds of game time after start
  std::string sceneName;

  void Start() override;
  void LoadScene();
};
