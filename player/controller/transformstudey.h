// transformstudey: a control-bound mover that pushes an object along the world's forward axis.
//
// Usage (scene): set `player` to the object to push and `movement_value` to its speed in units
// per second; bind MoveMent_Plaer to a control that calls it every frame it is held.
#pragma once
#include "platform/core/object.h"

class transformstudey : public eng::Component {
 public:
  eng::Ref<eng::GameObject> player;
  int movement_value = 0;

  // Moves `player` by (0, 0, 1) x movement_value x frame time.
  void MoveMent_Plaer();
};
