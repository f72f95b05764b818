// Sorvelle_DialogueManager: types a line of speech or instruction letter by letter into the
// dialogue panel, 25 characters per second of game time (a paused game stops the typing). Only
// one line is ever being typed: a new one cancels the rest of the old one.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/core/static_instance.h"
#include "platform/ui/graphic.h"

class Sorvelle_DialogueManager : public eng::Component {
 public:
  static inline eng::RunInstance<Sorvelle_DialogueManager> Instance;
  eng::StaticInstance<&Sorvelle_DialogueManager::Instance> instanceSlot_{this};  // claims and clears it

  eng::Ref<eng::Text> Dialogue;            // receives the typed letters
  std::string Sentence;                    // held for the scene
  eng::Ref<eng::GameObject> DialoguePanel; // the panel that holds the text

  static constexpr float kSecondsPerCharacter = 0.04f;  // game time
  static constexpr float kPanelHold = 10.f;

  void Awake() override;
  void OnDestroy() override;

  // Each restarts the typing with the new text; they differ only in what happens to the panel.
  void LoadDialogue(const std::string& _Dialogue);           // panel shown through ShowDialoguePanel
  void LoadDialogueMan(const std::string& _Dialogue);        // panel shown through ShowDialoguePanel
  void LoadDialoguetime(const std::string& _Dialogue);       // panel shown directly
  void LoadDialogueforTimeLine(const std::string& _Dialogue);// panel left as it is

  // Shows the panel; nothing here hides it again (the scene's own controls do).
  void ShowDialoguePanel();
  // Leaves the panel and the text as they are.
  void StopDialog() {}
  bool typing() const { return typing_ && IsRoutineRunning(typing_); }

  eng::Routine loadLetter(std::string sentence);
  eng::Routine ShowDialog();

 private:
  void StartTyping(const std::string& text);
  eng::RoutineHandle typing_;
};
