// InputField editing, focus and caret.
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/utf8_text.h"
#include "platform/ui/ui_system.h"

namespace eng {
namespace {

// Backspace takes the last whole character: an emoji sequence or an accented letter goes at once.
void PopLastCharacter(std::string& s) { s.resize(LastCharacterStart(s)); }

}  // namespace

// The byte cap is worked out in size_t, so a large limit cannot overflow int. A limit of 10 lets
// through at most 10 characters and 320 bytes, which bounds a character stacked with endless
// marks.
std::string InputField::Limit(const std::string& t) const {
  if (characterLimit <= 0) return t;
  return t.substr(0, CharacterPrefix(t, size_t(characterLimit), size_t(characterLimit) * kMaxBytesPerCharacter));
}

// Compares after limiting, so typing into a full field changes nothing and notifies nobody. The
// text and its display are updated before onValueChanged runs, so listeners find the field in its
// new state.
void InputField::SetText(const std::string& t) {
  std::string v = Limit(t);
  if (v == text_) return;
  text_ = std::move(v);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Limit(t);
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    t->richText = false;  // typed '<' must show as typed
    t->text = text_;
  }
  if (Graphic* p = placeholder.get())
    if (p->gameObject()) p->gameObject()->SetActive(text_.empty());
}

// Takes focus at most once until the edit ends: a second press on a focused field neither restarts
// the caret's blink nor repeats onSelect.
void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  if (UISystem* ui = UISystem::Get()) ui->Focus(this);
  focused_ = true;
  focusTime_ = Time::unscaledTime();
  onSelect.Invoke(text_);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the calls below, so a nested DeactivateInputField returns at its guard and
  // onEndEdit runs once per edit.
  focused_ = false;
  if (UISystem* ui = UISystem::Get()) ui->Unfocus(this);
  onEndEdit.Invoke(text_);
}

// Backspace is applied before the typed characters, and a single SetText covers both, so one call
// notifies at most once. Enter comes last so that onEndEdit receives the final text.
void InputField::HandleTyping(const std::string& typed, bool backspace, bool enter) {
  if (!focused_) return;
  std::string t = text_;
  if (backspace) PopLastCharacter(t);
  for (char c : typed)
    if (c != '\n' && c != '\r' && c != '\t') t += c;
  SetText(t);
  if (enter) DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::LateUpdate() {
  // The placeholder follows text set through the Text component's owner too.
  if (Graphic* p = placeholder.get())
    if (p->gameObject() && p->gameObject()->activeSelf() != text_.empty()) p->gameObject()->SetActive(text_.empty());
}

// Disabling a focused field ends its edit, so onEndEdit still runs.
void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::PopulateOverlay(UIDrawContext& ctx) {
  if (!focused_) return;
  // Blinks twice a second in real time, starting visible.
  const double since = ctx.realTime - focusTime_;
  // Drawn during the first half of each second: 2.3 s after focusing it shows, at 2.7 s it does
  // not. A negative time counts as zero.
  if (std::fmod(std::max(since, 0.0), 1.0) >= 0.5) return;
  const UIRect r = ctx.Px();
  float x = r.x + 10.f * ctx.toPx.scale.x;
  Text* t = textComponent.get();
  // The layout is already in pixels, so only the gap of 2 units needs scaling. With no glyphs the
  // caret falls back to the text rectangle's left edge, or to 10 units inside the field.
  if (t && !t->lastLayout().glyphs.empty()) {
    const LaidGlyph& g = t->lastLayout().glyphs.back();
    x = g.quad.x + g.quad.w + 2.f * ctx.toPx.scale.x;
  } else if (t && t->gameObject()) {
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) x = rt->screenRect().x;
  }
  const float h = r.h * 0.6f;
  ctx.builder->AddRect({std::round(x), r.y + (r.h - h) * 0.5f, std::max(2.f, std::round(3.f * ctx.toPx.scale.x)), h},
                       ToColor32({caretColor.r, caretColor.g, caretColor.b, caretColor.a * ctx.alpha}));
}

}  // namespace eng
