// Sorvelle_DialogueManager: the typing routine and the panel.
#include "player/managers/sorvelle_dialogue_manager.h"

#include <algorithm>

#include "platform/core/engine.h"

void Sorvelle_DialogueManager::Awake() { instanceSlot_.Claim(); }

void Sorvelle_DialogueManager::OnDestroy() {
  instanceSlot_.Release();
}

void Sorvelle_DialogueManager::LoadDialogue(const std::string& _Dialogue) {
  StartTyping(_Dialogue);
  ShowDialoguePanel();
}

void Sorvelle_DialogueManager::LoadDialogueMan(const std::string& _Dialogue) {
  StartTyping(_Dialogue);
  ShowDialoguePanel();
}

void Sorvelle_DialogueManager::LoadDialoguetime(const std::string& _Dialogue) {
  StartTyping(_Dialogue);
  if (DialoguePanel) DialoguePanel->SetActive(true);
}

void Sorvelle_DialogueManager::LoadDialogueforTimeLine(const std::string& _Dialogue) { StartTyping(_Dialogue); }

void Sorvelle_DialogueManager::ShowDialoguePanel() { StartRoutine(ShowDialog()); }

void Sorvelle_DialogueManager::StartTyping(const std::string& text) {
  if (typing_) StopRoutine(typing_);
  typing_ = StartRoutine(loadLetter(text));
}

eng::Routine Sorvelle_DialogueManager::loadLetter(std::string sentence) {
  if (Dialogue) Dialogue->SetText("");
  // Each character is due 0.04 s of game time after the previous one's due time, not after the
  // frame that showed it, so a line takes its length × 0.04 s whatever the frame rate.
  double due = eng::Engine::Current() ? eng::Engine::Current()->time() : 0.0;
  std::string shown;
  for (size_t i = 0; i < sentence.size();) {
    // Whole UTF-8 sequences, so a half-typed accent never reaches the text field.
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(sentence[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    len = std::min(len, sentence.size() - i);
    shown.append(sentence, i, len);
    i += len;
    if (Dialogue) Dialogue->SetText(shown);
    due += kSecondsPerCharacter;
    double now = eng::Engine::Current() ? eng::Engine::Current()->time() : due;
    co_await eng::WaitSeconds(float(std::max(0.0, due - now)));
  }
  if (Dialogue) Dialogue->SetText(sentence);
  co_await eng::NextFrame();
}

eng::Routine Sorvelle_DialogueManager::ShowDialog() {
  if (DialoguePanel) DialoguePanel->SetActive(true);
  co_await eng::WaitSeconds(kPanelHold);
}
