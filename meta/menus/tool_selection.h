// ToolSelection: the tool shop. The player pages through the tools (wrapping both ways), buys a
// locked one with coins or unlocks it with a rewarded video, and selects an unlocked one to carry
// into the game (`Current_Gun`). The coin text follows every change of `Coins` while the shop
// exists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/particle_system.h"
#include "platform/ui/graphic.h"

class ToolSelection : public eng::Component {
 public:
  static constexpr const char* kBackScene = "MainMenu";

  eng::Ref<eng::GameObject> toolsParent;  // its children are the tool models, in tool-index order
  eng::Ref<eng::Text> priceText;          // optional
  eng::Ref<eng::Text> coinsText;          // optional
  eng::Ref<eng::GameObject> buyButton;
  eng::Ref<eng::GameObject> watchAdButton;
  eng::Ref<eng::GameObject> selectButton;
  eng::Ref<eng::GameObject> lockObject;   // optional
  eng::Ref<eng::GameObject> loading;      // the loading panel; its Loading names the next scene
  eng::Ref<eng::GameObject> congratulationsPanel;  // optional
  eng::Ref<eng::GameObject> notEnoughCoinsPanel;   // optional
  std::vector<int32_t> toolPrices;        // coins, by tool index
  int currentToolIndex = 0;
  int totalTools = 0;                     // set at start
  std::vector<eng::Ref<eng::ParticleSystem>> toolParticles;  // optional, one per tool
  eng::Ref<eng::ParticleSystem> actionParticle;              // optional, after an unlock

  void Start() override;
  void OnDestroy() override;

  void NextTool();
  void PrevTool();
  void BuyTool();
  void WatchAd();
  void SelectTool();
  void BackButton();
  void CloseCongratulationsPanel();
  void CloseNotEnoughCoinsPanel();
  void UpdateCashUI();
  void UpdateUI();

  bool IsUnlocked(int index) const;

 private:
  void PlayButtonSound();
  void PlayToolEffect();
  void UnlockShownTool();
  void AfterUnlock();
  bool listening_ = false;
  int reportPanels_ = -1;
};
