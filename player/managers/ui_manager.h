// UIManager: the game scene's heads-up display: coin counters, the objective panel that holds
// the game when the scene opens, short notifications, a task line, a warning line, full-screen
// fades, a pulsing attention animation for buttons and the shared click sound. It also holds
// HUD objects that other components drive (the dig-hold fill, the block buttons, the panels).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/static_instance.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

class UIManager : public eng::Component {
 public:
  static inline eng::RunInstance<UIManager> Instance;
  eng::StaticInstance<&UIManager::Instance> instanceSlot_{this};  // claims and clears it

  eng::Ref<eng::Image> filler;                // dig-hold progress, fill 0..1 (set by the dig button)
  std::string objectiveString;                // objective shown when the scene opens
  eng::Ref<eng::Canvas> canvas;               // the HUD's canvas (held for the scene)
  eng::Ref<eng::GameObject> pausePanel;
  eng::Ref<eng::GameObject> objectivePanel;
  eng::Ref<eng::GameObject> loadingPanel;     // carries the Loading component
  eng::Ref<eng::GameObject> fadeInOut;        // full-screen image for fades
  eng::Ref<eng::GameObject> notificationBar;  // first child carries the text
  eng::Ref<eng::GameObject> taskPanel;        // first child carries the text
  eng::Ref<eng::GameObject> warningPanel;     // first child carries the text
  // The 20 block buttons: child 0 is the selected mark, child 1 the locked mark.
  std::vector<eng::Ref<eng::GameObject>> blockAdGameobjects;
  std::vector<eng::Ref<eng::Text>> coinText;  // every coin counter
  eng::Ref<eng::Text> objectiveText;          // text field of the objective panel

  static constexpr float kStartDelay = 0.1f;         // real seconds before the objective opens
  static constexpr float kNotificationTime = 3.f;    // game seconds a notification stays up
  static constexpr int kCoinsWithoutGameData = 500;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ButtonClickSound();
  void UpdateCoinsText();
  void ShowObjective();
  void OnObjectiveOkBtnClick();
  void ShowNotification(const std::string& str);
  void ShowTask(const std::string& task);
  void HideTask();
  void ShowWarning(const std::string& task);
  void HideWarning();
  // Opacity of fadeInOut's image to 1 in real time, quintic ease-out; then action. Does not
  // activate fadeInOut.
  void DoFadeIn(std::function<void()> action, float fadeInValue);
  // Activates fadeInOut, covers (fadeInValue s), runs action, uncovers (fadeOutValue s) and
  // deactivates it; real time throughout.
  void DoFadeInOut(std::function<void()> action, float fadeInValue, float fadeOutValue);
  // A scale pulse to animateSize and back, for ever, optionally with a shine and the "hand"
  // child; nothing when obj is already tweening.
  void PopupAnimate(eng::Transform* obj, bool addShiny, float animateSize);
  // Ends a pulse: scale back to (scale, scale, scale), shine and "hand" off. Nothing when obj
  // is not tweening.
  void CancelAnimation(eng::Transform* obj, float scale);

  eng::Routine StartRoutineHud();
  eng::Routine ShowNotifcationCo();

 private:
  eng::Image* FadeImage() const;
  eng::RoutineHandle notificationTimer_;
};
