// MobileKeyboardInput: the name field's selection and end-of-editing hooks.
#include "meta/menus/mobile_keyboard_input.h"

#include "meta/menus/main_menu.h"
#include "platform/storage/settings.h"

void MobileKeyboardInput::Awake() {
  inputField = gameObject()->GetComponent<eng::InputField>();
  if (!inputField) return;
  eng::Ref<MobileKeyboardInput> self(this);
  selectListener_ = inputField->onSelect.AddListener([self](const std::string& t) {
    if (self) self->OpenKeyboard(t);
  });
  endListener_ = inputField->onEndEdit.AddListener([self](const std::string& t) {
    if (self) self->OnEndEdit(t);
  });
}

void MobileKeyboardInput::OnDestroy() {
  if (!inputField) return;
  inputField->onSelect.RemoveListener(selectListener_);
  inputField->onEndEdit.RemoveListener(endListener_);
}

void MobileKeyboardInput::OpenKeyboard(const std::string&) {
  // The focused field already asks the host for text input (SDL shows the on-screen keyboard
  // where the device has one); there is no separate keyboard object to hold on desktop.
  keyboard = true;
}

void MobileKeyboardInput::OnEndEdit(const std::string& text) {
  eng::Settings::SetString(MainMenu::kNameKey, text);
  eng::Settings::Save();
  keyboard = false;
}
