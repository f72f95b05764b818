// The forward pusher bound to a control.
#include "player/controller/transformstudey.h"

#include "platform/core/object.h"
#include "platform/core/time.h"

void transformstudey::MoveMent_Plaer() {
  if (!player) return;
  eng::Transform& t = player->transform();
  t.SetPosition(t.position() + eng::kForward * float(movement_value) * eng::Time::deltaTime());
}
