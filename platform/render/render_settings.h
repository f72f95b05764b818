// The active scene's lighting settings: ambient light, fog, sky colour and the sun. Reset to
// these defaults whenever a scene unloads, so each scene's builder states its own.
#pragma once
#include "platform/core/object.h"
#include "platform/render/light.h"
#include "platform/render/render_frame.h"

namespace eng {

struct RenderSettingsData {
  float ambientIntensity = 1.f;
  Color ambientLight{0.4f, 0.4f, 0.42f, 1.f};  // multiplied by ambientIntensity
  bool fog = false;
  Color fogColor{0.62f, 0.75f, 0.9f, 1.f};
  float fogStartDistance = 30.f, fogEndDistance = 60.f;  // world units from the camera
  Color skyColor{0.49f, 0.68f, 0.9f, 1.f};               // clear colour of Skybox cameras
  Ref<Light> sun;  // null: the first enabled directional light
  SkyData sky;     // off by default: Skybox cameras clear to skyColor
};

namespace RenderSettings {
// The scene-wide settings (main thread only).
RenderSettingsData& Get();
void Reset();
}  // namespace RenderSettings

}  // namespace eng
