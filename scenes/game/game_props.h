// The game scene's interactive props, a little behind the player's start: a chest whose lid
// opens, a lever that turns a revolving gate, an ad board that hides offline, a one-shot spawn
// pad that sends the player far away, wisps that flicker up one at a time, a rune stone that
// wakes when used, and the black hole that a rewarded video places in front of or behind the player.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace eng {
class Button;
}

namespace scenes {

// `start` is the player's start, `player` the player's body; `blackHoleButton` places the hole.
void BuildProps(eng::Vec3 start, eng::GameObject* player, eng::Button* blackHoleButton);

}  // namespace scenes
