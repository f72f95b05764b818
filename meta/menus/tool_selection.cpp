// ToolSelection: paging, buying, unlocking and selecting tools.
#include "meta/menus/tool_selection.h"

#include "ads/controller/ads_manager_brikora.h"
#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/menus/menu_report.h"
#include "meta/save/gdata.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "telemetry/analytics/halvex_remote_config.h"

namespace {

AdsManager_Brikora* Ads() { return AdsManager_Brikora::instance; }

// The shop's entry in the `Coins` listeners, found again by its owner when the shop ends.
struct CoinListener {
  // Only compared, to find this entry again in OnDestroy; calls go through the ref below, which is
  // tested first.
  ToolSelection* owner;
  eng::Ref<ToolSelection> self;
  void operator()() const {
    if (self) self->UpdateCashUI();
  }
};

void ShowIf(const eng::Ref<eng::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

void PlayEffect(const eng::Ref<eng::ParticleSystem>& p) {
  if (!p) return;
  // The effect's object may be switched off in the scene, so it is activated before playing.
  p->gameObject()->SetActive(true);
  p->Play();
}

}  // namespace

void ToolSelection::Start() {
  totalTools = toolsParent ? toolsParent->transform().childCount() : 0;
  // Gives every tool a price entry, zero where none was set: with five tools and three prices,
  // tools 3 and 4 cost nothing. A longer list is left as it is.
  if (int(toolPrices.size()) < totalTools) toolPrices.resize(totalTools, 0);
  if (GData* data = GData::Instance) {
    data->Coins.OnValueChanged.push_back(CoinListener{this, eng::Ref<ToolSelection>(this)});
    listening_ = true;
  }
  UpdateCashUI();
  UpdateUI();
  if (Ads()) Ads()->HideMedRectBanner();
  eng::Ref<ToolSelection> self(this);
  reportPanels_ = menus::AddOpenPanelsSection([self] {
    if (!self) return std::vector<std::string>{};
    return menus::ShowingNames({&self->congratulationsPanel, &self->notEnoughCoinsPanel, &self->loading});
  });
}

void ToolSelection::OnDestroy() {
  menus::RemoveSection(reportPanels_);
  // Nothing was added if the game data was absent at start, and the list is gone if the game data
  // has ended first.
  if (!listening_ || !GData::Instance) return;
  auto& listeners = GData::Instance->Coins.OnValueChanged;
  // The list is shared with other listeners, so only the entry of this type with this owner is
  // removed. Going backwards keeps the indexes still to be visited valid after an erase.
  for (size_t i = listeners.size(); i-- > 0;)
    if (const CoinListener* l = listeners[i].target<CoinListener>(); l && l->owner == this) listeners.erase(listeners.begin() + i);
  listening_ = false;
}

void ToolSelection::PlayButtonSound() {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Button");
}

void ToolSelection::UpdateCashUI() {
  if (coinsText && GData::Instance) coinsText->SetText(std::to_string(GData::Instance->Coins.Value()));
}

bool ToolSelection::IsUnlocked(int index) const {
  // Without game data, or with an index beyond the stored flags, a tool counts as locked. Only the
  // value 1 means unlocked.
  if (!GData::Instance) return false;
  const GData::IntArray& tools = GData::Instance->Tools.Value();
  return index >= 0 && index < int(tools.size()) && tools[index] == 1;
}

// Brings the whole screen in line with currentToolIndex: one model active, its price, and either
// the buy and video buttons with the lock or the select button. It must run after each change of
// the index or of an unlock flag.
void ToolSelection::UpdateUI() {
  if (toolsParent)
    for (int i = 0; i < totalTools; ++i)
      if (eng::Transform* child = toolsParent->transform().GetChild(i)) child->gameObject()->SetActive(i == currentToolIndex);
  if (priceText && currentToolIndex >= 0 && currentToolIndex < int(toolPrices.size()))
    priceText->SetText(std::to_string(toolPrices[currentToolIndex]));
  const bool unlocked = IsUnlocked(currentToolIndex);
  ShowIf(buyButton, !unlocked);
  ShowIf(watchAdButton, !unlocked);
  ShowIf(selectButton, unlocked);
  ShowIf(lockObject, !unlocked);
}

void ToolSelection::PlayToolEffect() {
  if (toolParticles.empty()) return;
  // Every effect is stopped first, so the one of the tool just left does not play on beside the
  // new one.
  for (auto& p : toolParticles)
    if (p) p->Stop();
  if (currentToolIndex >= 0 && currentToolIndex < int(toolParticles.size())) PlayEffect(toolParticles[currentToolIndex]);
}

void ToolSelection::NextTool() {
  PlayButtonSound();
  if (totalTools <= 0) return;
  // Wraps at the end: with five tools, index 4 goes to 0. The check above keeps the index from
  // moving when there are no tools.
  currentToolIndex = currentToolIndex + 1 >= totalTools ? 0 : currentToolIndex + 1;
  PlayToolEffect();
  UpdateUI();
}

void ToolSelection::PrevTool() {
  PlayButtonSound();
  if (totalTools <= 0) return;
  // Wraps the other way: from index 0 of five tools to index 4.
  currentToolIndex = currentToolIndex - 1 < 0 ? totalTools - 1 : currentToolIndex - 1;
  PlayToolEffect();
  UpdateUI();
}

void ToolSelection::UnlockShownTool() {
  if (GData* data = GData::Instance) data->SetArrayValue(data->Tools, currentToolIndex, 1);
}

// Shared ending of a purchase and a rewarded video. It has to follow UnlockShownTool, because
// UpdateUI reads the stored flag to swap the buttons.
void ToolSelection::AfterUnlock() {
  ShowIf(congratulationsPanel, true);
  PlayEffect(actionParticle);
  UpdateUI();
}

void ToolSelection::BuyTool() {
  PlayButtonSound();
  GData* data = GData::Instance;
  if (!data || currentToolIndex < 0 || currentToolIndex >= int(toolPrices.size())) return;  // nothing to pay with
  // Checked before any coins move: with four stored flags, tool 4 could be paid for but never
  // marked as unlocked.
  if (currentToolIndex >= int(data->Tools.Value().size())) {
    eng::Log::Error("Tool " + std::to_string(currentToolIndex) + " has no unlock flag to set; nothing is charged");
    return;
  }
  const int32_t price = toolPrices[currentToolIndex];
  // An exact match is enough: 100 coins buy a tool priced at 100 and leave 0.
  if (data->Coins.Value() >= price) {
    // The payment and the unlock are stored in one write: a kill or a full disk leaves both or neither.
    const bool bought = data->Transact([&] {
      // The new balance is worked out from the current one inside the transaction, together with
      // the flag it pays for.
      data->Coins.SetValue(data->Coins.Value() - price);
      UnlockShownTool();
    });
    if (!bought) {
      eng::Log::Error("Tool not bought: the save file could not be written; no coins were taken");
      return;
    }
    AfterUnlock();
  } else {
    ShowIf(notEnoughCoinsPanel, true);
  }
}

void ToolSelection::WatchAd() {
  PlayButtonSound();
  if (!Ads()) return;
  eng::Ref<ToolSelection> self(this);
  Ads()->ShowRewarded([self] {
    // The reward can arrive after the player has left the shop; the ref is then empty and nothing
    // is touched.
    if (!self) return;
    self->UnlockShownTool();
    self->AfterUnlock();
  });
}

void ToolSelection::SelectTool() {
  PlayButtonSound();
  // The choice is stored before the loading panel appears, so it is in the game data by the time
  // the next scene is loaded.
  if (GData* data = GData::Instance) data->Current_Gun.SetValue(currentToolIndex);
  ShowIf(loading, true);
  if (HalvexRemoteConfig::Ad_AllScreen && Ads()) Ads()->ShowInterstitial();
}

void ToolSelection::BackButton() {
  PlayButtonSound();
  eng::SceneManager::LoadScene(kBackScene);
}

void ToolSelection::CloseCongratulationsPanel() {
  PlayButtonSound();
  ShowIf(congratulationsPanel, false);
}

void ToolSelection::CloseNotEnoughCoinsPanel() {
  PlayButtonSound();
  ShowIf(notEnoughCoinsPanel, false);
}
