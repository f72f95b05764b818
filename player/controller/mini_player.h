// MiniPlayer: the tool held at the lower right of the view. Shows the tool chosen in the game
// data, rocks it while the dig button is held, equips tools (remembering the choice in
// `Current_Gun`) and unlocks the next locked tool for a rewarded advertisement.
//
// Usage (scene): on the player object; GameManager.player points at it, so its transform is the
// player's position for the world and the dig button swings its tool. Set `tools` to the five
// tool display objects in tool-index order (children of `toolParent`) and `toolParent` to the
// pivot under the camera that carries them. Bind UnlockAndEquipFirstAvailableTool to a control.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class MiniPlayer : public eng::Component {
 public:
  int currentTool = 0;                  // index into tools of the tool shown
  std::vector<eng::Ref<eng::GameObject>> tools;  // one display object per tool, tool-index order
  eng::Ref<eng::GameObject> toolParent;  // pivot object carrying the tool objects
  float swingAngle = 45.f;              // swing amplitude, degrees
  float swingSpeed = 10.f;              // angular frequency of the swing, radians per second
  eng::Quat initialToolRotation{1, 0, 0, 0};  // rest local rotation of toolParent, taken at start

  void Start() override;

  // progress in [0, 1]: above 0 the tool swings (its size does not matter), else it rests.
  void UpdateToolAnimation(float progress);
  void ResetToolAnimation();
  // An index outside the tool list changes nothing, not even the stored choice.
  void EquipTool(int toolIndex);
  // Control handler: shows a rewarded advertisement that unlocks and equips a tool.
  void UnlockAndEquipFirstAvailableTool();
  // The reward of UnlockAndEquipFirstAvailableTool (public so the reward can be checked alone).
  void UnlockReward();

 private:
  void ShowOnly(int index);
};
