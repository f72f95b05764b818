// GADCustomerRaycast: on the camera the ad boards are seen through, turns a short, still tap
// into a use of the board under the finger (its CustomInteraction, which goes to the ad-surface
// service). A tap is at most `maxTapDuration` seconds of game time and moves at most
// `tapThreshold` pixels; anything longer or further is a look or a swipe and opens nothing, and a
// finger the UI has taken (a button over the board) is never a tap on the world.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

class GADCustomerRaycast : public eng::Component {
 public:
  float tapThreshold = 0.1f;    // screen pixels
  float swipeThreshold = 0.5f;  // kept for the scene; not used
  float maxTapDuration = 0.3f;  // seconds of the game clock

  eng::Vec2 _touchStartPos{0.f};
  float _touchStartTime = 0.f;
  bool _touchBegan = false;

  void Update() override;

 private:
  void EndTap(eng::Vec2 position);
};
