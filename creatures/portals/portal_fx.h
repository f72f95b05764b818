// Shared helpers of the portal-style set pieces: the glow properties their materials take, the
// move-towards step, and a curve type for scene-drawn animation curves.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace eng {
class AudioSource;
class ParticleSystem;
}  // namespace eng

namespace portal_fx {

inline constexpr const char* kEmissionColor = "_EmissionColor";
inline constexpr const char* kEmissionStrength = "_EmissionStrength";
inline constexpr const char* kColorMain = "_ColorMain";
inline constexpr const char* kPortalFade = "_PortalFade";

// A value over time (seconds or a 0..1 phase); empty reads as 0.
using Curve = std::function<float(float)>;
inline float Eval(const Curve& c, float t) { return c ? c(t) : 0.f; }

// Moves x towards t by at most d, landing on t when within d.
inline float Toward(float x, float t, float d) { return eng::MoveTowards(x, t, d); }

// Plays or stops every effect of the list (empty entries skipped); sets their start colour.
void PlayAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx);
void StopAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx);
void ColourAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx, eng::Color c);
void Play(eng::AudioSource* a);
void Stop(eng::AudioSource* a);
void Volume(eng::AudioSource* a, float v);

}  // namespace portal_fx
