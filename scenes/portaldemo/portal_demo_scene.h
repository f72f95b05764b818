// The "PortalDemo" scene: the six portal set pieces in a ring on a stone floor under a dark sky,
// a camera on a slowly turning base, and the sequencer that wakes and puts them to sleep in turn.
// BuildPortalPiece also makes single pieces for other scenes (the game world has a rune stone).
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace portaldemo {

inline constexpr const char* kPortalDemoScene = "PortalDemo";

enum class Piece { RuneStone, Portal, PortalGate, PortalRound, Rift, Vortex };

// One set piece standing at `at`, facing `yaw` degrees; returns its root (the controller is on it).
eng::GameObject* BuildPortalPiece(Piece piece, eng::Vec3 at, float yaw);

void BuildPortalDemoScene();
void RegisterPortalDemoScene();

}  // namespace portaldemo
