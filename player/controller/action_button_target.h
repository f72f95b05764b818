// Something other than an animal that the animal action button acts on: the hostile creature,
// which dies when the button is pressed while it is straight ahead. The creatures library
// implements it, so the player's code needs no knowledge of creatures.
#pragma once

class ActionButtonDeath {
 public:
  virtual ~ActionButtonDeath() = default;
  // Kills the object at once, whatever its health.
  virtual void Die() = 0;
};
