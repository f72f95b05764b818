// Shared helpers of the portal set pieces.
#include "creatures/portals/portal_fx.h"

#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"

namespace portal_fx {

// Wrappers through which the set pieces drive effects and sounds: an unset entry or source is
// skipped, so callers can pass optional scene fields without a check. ColourAll only sets the
// start colour and starts nothing.
void PlayAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx) {
  for (const auto& p : fx)
    if (p) p->Play();
}
void StopAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx) {
  for (const auto& p : fx)
    if (p) p->Stop();
}
void ColourAll(const std::vector<eng::Ref<eng::ParticleSystem>>& fx, eng::Color c) {
  for (const auto& p : fx)
    if (p) p->startColor = c;
}
void Play(eng::AudioSource* a) {
  if (a) a->Play();
}
void Stop(eng::AudioSource* a) {
  if (a) a->Stop();
}
void Volume(eng::AudioSource* a, float v) {
  if (a) a->volume = v;
}

}  // namespace portal_fx
