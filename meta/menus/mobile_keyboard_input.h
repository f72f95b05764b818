// MobileKeyboardInput: sits on the name input field and stores the typed name under "PlayerX"
// when editing ends (the empty name too). Where the platform has an on-screen keyboard it is
// opened on selection; on desktop the UI system's text input stands in for it.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/ui/input_field.h"

class MobileKeyboardInput : public eng::Component {
 public:
  eng::Ref<eng::InputField> inputField;  // found on this object at creation
  bool keyboard = false;                 // an on-screen keyboard is open

  void Awake() override;
  void OnDestroy() override;

  void OpenKeyboard(const std::string& text);
  void OnEndEdit(const std::string& text);

 private:
  int selectListener_ = -1, endListener_ = -1;
};
