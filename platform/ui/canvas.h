// Canvas: the root of a screen-space UI tree, scaled from a reference resolution to the window
// inside the safe area. CanvasGroup: opacity and input switches for a whole subtree.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920.f, 1080.f};
  // 0 follows the width, 1 the height (see CanvasScaleFactor).
  float matchWidthOrHeight = 0.5f;
  // Scale so the whole reference rectangle fits whatever the aspect (follows the width on screens
  // narrower than the reference, the height on wider ones): corner-anchored layouts never crowd.
  // Overrides matchWidthOrHeight.
  bool expand = false;
  // Canvases draw in ascending order; higher ones take the pointer first. Equal orders draw in
  // the order the canvases became active (the latest on top).
  int sortingOrder = 0;
  // Lay the root out inside the safe area (notches); off covers the whole window.
  bool useSafeArea = true;

  // Computed by the UI system: canvas units -> pixels.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s; }

  // Active canvases are known to the UI system, so it need not search the scene every frame.
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor_ = 1.f;
};

class CanvasGroup : public Component {
 public:
  float alpha = 1.f;           // multiplies the opacity of everything below, 0..1
  bool interactable = true;    // false: elements below ignore input (but may still block it)
  bool blocksRaycasts = true;  // false: the pointer passes through to what lies beneath

  // For tweens.
  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
};

}  // namespace eng
