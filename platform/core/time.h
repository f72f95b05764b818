// The frame clock as game code sees it. Game time runs with the time scale; real time does not.
// Headless runs use a simulated clock (every frame advances real time by a fixed step), so they
// are reproducible. All values in seconds.
#pragma once

namespace eng::Time {

// Scaled duration of the last frame (real delta × time scale), after the stall clamp.
float deltaTime();
// Real duration of the last frame, after the stall clamp.
float unscaledDeltaTime();
// Scaled time since start.
float time();
// Real time since start (the simulated clock when headless).
float unscaledTime();
// Real time since start, paused time included (see Engine::runTime).
float realtimeSinceStartup();
// Frames completed since start; the first frame is frame 0.
int frameCount();

float timeScale();
// Negative values are refused (logged) and leave the scale unchanged.
void SetTimeScale(float scale);

// Longest real delta a single frame may advance (a stall does not tunnel physics).
inline constexpr float kMaxDeltaTime = 1.f / 3.f;

}  // namespace eng::Time
