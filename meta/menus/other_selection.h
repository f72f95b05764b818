// OtherSelection: the selection screen between the shop and the game, a row of panels the player
// steps through (character choice among them). Steps go through the fake loading overlay; the
// last panel starts loading the game. Locked items show a short notification.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"

class Loading;

class OtherSelection : public eng::Component {
 public:
  static constexpr const char* kBackScene = "ToolSelection";
  static constexpr float kNotificationSeconds = 3.f;  // game time

  std::vector<eng::Ref<eng::GameObject>> selectionPanels;  // in step order; panel 0 shows first
  int currentIndex = 0;
  std::vector<eng::Ref<eng::GameObject>> characterSelector;  // one mark per character
  // One lock mark per character, shown while that character's avatar is locked; a locked
  // character is not chosen, its press says it is locked.
  std::vector<eng::Ref<eng::GameObject>> characterLocks;
  eng::Ref<Loading> loading;                 // optional: the step overlay and the final load
  eng::Ref<eng::GameObject> notification;    // its first child carries a text
  int currentCharacter = 0;                  // ends with the scene

  void Start() override;
  void OnDestroy() override;

  void Back();
  void Select();
  void OnLockClick();
  void OnCharacterButtonClick(int val);

  void ShowNotification(const std::string& text);

 private:
  void PlayButtonSound();
  void MarkCurrentCharacter();
  bool CharacterLocked(int index) const;
  eng::Routine NotiCo();
  eng::RoutineHandle notiCo_;
  int reportPanels_ = -1;
};
