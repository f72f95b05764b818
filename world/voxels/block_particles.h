// BlockParticles: a burst of particles textured with one of a block's atlas tiles, destroying its
// object after the block's particle lifetime.
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"

class BlockParticles : public eng::Component {
 public:
  int32_t block = -1;
  eng::MaterialPtr t_material;
  eng::Rigidbody* t_Rigidbody = nullptr;  // declared; never set
  eng::ParticleSystem* t_Renderer = nullptr;

  void Setup(int32_t block, float timeToAutoDestroy);
};
