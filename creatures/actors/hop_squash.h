// HopSquash: the creature's body stretches as it rises and squashes as it falls and lands, read
// from its body's vertical speed, with an optional springy voice as it leaves the ground; purely
// a look, it changes no collider.
//
// Usage (scene): on the creature; `body` is the child that carries the mesh, `voice` an audio
// source with the hop's clip.
#pragma once
#include "platform/core/object.h"

namespace eng {
class AudioSource;
class Rigidbody;
}  // namespace eng

class HopSquash : public eng::Component {
 public:
  eng::Ref<eng::GameObject> body;
  eng::Ref<eng::Rigidbody> rb;   // found at start
  float stretchPerSpeed = 0.05f; // height change per unit per second of vertical speed
  float maxStretch = 0.25f;      // largest change of height either way, as a share
  float followRate = 12.f;       // share of the gap closed per second
  eng::Ref<eng::AudioSource> voice;  // optional: played as a hop lifts the body

  void Start() override;
  void Update() override;

 private:
  float stretch_ = 0.f;
  float lastVy_ = 0.f;
};
