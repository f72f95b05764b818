// InetractButton: the on-screen dig and place buttons. The dig button (isDiggingButton) must be
// held for `holdTimeThreshold` seconds of game time: meanwhile it fills the HUD's dig filler,
// fades in the crack on the aimed face, swings the held tool and sounds "Dig" at each fifth of
// the way; when the hold completes the looked-at block is dug once and the press stays inert
// until release. The place button places (or switches a cooker) on a release within
// `tapTimeThreshold` seconds of the press.
//
// Usage (scene): on the HUD's dig and place button objects (UI pointer events reach it; code
// such as the desktop controls calls PointerDown/PointerUp). Set `isDiggingButton` false on the
// place button. `worldInteractor` and `miniPlayer` are taken from GameManager at start.
#pragma once
#include "platform/core/object.h"
#include "platform/ui/pointer.h"

class WorldInteractor;
class MiniPlayer;

class InetractButton : public eng::Component, public eng::IPointerHandler {
 public:
  float holdTimeThreshold = 2.f;  // seconds of hold that complete a dig
  float tapTimeThreshold = 0.3f;  // longest press that counts as a tap
  bool isDiggingButton = true;
  float pointerDownTime = 0.f;    // game time of the last press
  bool isPointerDown = false;
  bool holdCompleted = false;
  eng::Ref<WorldInteractor> worldInteractor;  // from GameManager at start
  eng::Ref<MiniPlayer> miniPlayer;             // from GameManager at start

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void PointerDown();
  void PointerUp();
  void OnPointerDown(const eng::PointerEvent&) override { PointerDown(); }
  void OnPointerUp(const eng::PointerEvent&) override { PointerUp(); }
  bool IsButton() const override { return true; }

  // Filler to 0, crack hidden, tool at rest.
  void ResetEffects();

 private:
  void SetFiller(float amount);
  int digMarksSounded_ = 0;  // progress marks (0.2, 0.4, ...) already sounded in this hold
};
