// InputField: a single-line text entry. Pressing it selects it (onSelect with the current
// text) and opens text input (SDL text input stands in for the on-screen keyboard); typed
// characters, Backspace and Enter arrive through Input. Enter, a press elsewhere or
// DeactivateInputField ends the edit (onEndEdit with the text).
#pragma once
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace eng {

class InputField : public Selectable, public IUIOverlay {
 public:
  Ref<Text> textComponent;  // shows the text (rich text off)
  Ref<Graphic> placeholder;  // shown while the text is empty
  // Characters as a reader counts them (an emoji sequence or an accented letter is one; never
  // cut inside one), and at most kMaxBytesPerCharacter bytes each on average; 0 = no limit.
  int characterLimit = 0;
  static constexpr int kMaxBytesPerCharacter = 32;
  Color caretColor{0.1f, 0.1f, 0.1f, 1.f};

  UIEvent<const std::string&> onSelect;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);  // notifies onValueChanged when it changes
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }

  // Focus from code, as a press would.
  void ActivateInputField();
  void DeactivateInputField();

  // Called by the UI system for the focused field once per frame.
  void HandleTyping(const std::string& typed, bool backspace, bool enter);

  void OnPointerClick(const PointerEvent& e) override;
  // A control a person presses, listed with the buttons.
  bool IsButton() const override { return true; }
  void LateUpdate() override;
  void OnDisable() override;
  void PopulateOverlay(UIDrawContext& ctx) override;

 private:
  void Refresh();
  std::string Limit(const std::string& t) const;
  std::string text_;
  bool focused_ = false;
  double focusTime_ = 0.0;
};

}  // namespace eng
