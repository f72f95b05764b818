// The held tool: display, swing, equip and the rewarded unlock.
#include "player/controller/mini_player.h"

#include <cmath>
#include <string>

#include "ads/controller/ads_manager_brikora.h"
#include "ads/controller/free_mode_ad_brikora.h"
#include "meta/save/gdata.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "player/managers/ui_manager.h"

using namespace eng;

void MiniPlayer::Start() {
  if (GData::Instance) currentTool = GData::Instance->Current_Gun.Value();
  // Taken before the early return below, so ResetToolAnimation has a true rest pose even when the
  // tool list is empty.
  if (toolParent) initialToolRotation = toolParent->transform().localRotation();
  if (tools.empty()) return;
  if (currentTool < 0 || currentTool >= int(tools.size())) {
    // A save from a build with more tools, or a damaged value: show the first tool, keep the
    // stored choice untouched until the player equips one.
    Log::Warning("MiniPlayer: stored tool " + std::to_string(currentTool) + " is not in the tool list; showing tool 0");
    currentTool = 0;
  }
  // ShowOnly rather than EquipTool: starting up displays the tool without writing Current_Gun.
  ShowOnly(currentTool);
}

void MiniPlayer::ShowOnly(int index) {
  // Everything is hidden first, so an index outside the list leaves no tool showing.
  for (const Ref<GameObject>& t : tools)
    if (t) t->SetActive(false);
  if (index >= 0 && index < int(tools.size()) && tools[index]) tools[index]->SetActive(true);
}

void MiniPlayer::UpdateToolAnimation(float progress) {
  if (progress <= 0.f) {
    ResetToolAnimation();
    return;
  }
  if (!toolParent) return;
  // The angle is applied to the rest rotation, not the current one, so swings never accumulate.
  // With the defaults it runs between -45 and 45 degrees, one cycle taking 2*pi/10, about 0.63
  // seconds.
  const float angle = swingAngle * std::sin(Time::time() * swingSpeed);
  toolParent->transform().SetLocalRotation(initialToolRotation * AngleAxis(angle, kRight));
}

void MiniPlayer::ResetToolAnimation() {
  if (toolParent) toolParent->transform().SetLocalRotation(initialToolRotation);
}

void MiniPlayer::EquipTool(int toolIndex) {
  if (toolIndex < 0 || toolIndex >= int(tools.size())) return;
  currentTool = toolIndex;
  ShowOnly(toolIndex);
  if (GData::Instance) GData::Instance->Current_Gun.SetValue(currentTool);
}

void MiniPlayer::UnlockAndEquipFirstAvailableTool() {
  if (UIManager::Instance) UIManager::Instance->ButtonClickSound();
  AdsManager_Brikora* ads = AdsManager_Brikora::instance;
  if (!ads) return;
  if (ads->IsRewardedAvailable() && FreeModeAd_Brikora::instance) FreeModeAd_Brikora::instance->HideAD();
  // The reward callback can outlive this component, so it holds a Ref and checks it instead of
  // capturing `this`.
  Ref<MiniPlayer> self(this);
  ads->ShowRewarded([self] {
    if (MiniPlayer* p = self.get()) p->UnlockReward();
  });
}

void MiniPlayer::UnlockReward() {
  if (FreeModeAd_Brikora::instance) FreeModeAd_Brikora::instance->ShowAD();
  GData* data = GData::Instance;
  if (!data) return;
  const GData::IntArray flags = data->Tools.Value();
  for (int i = 0; i < int(flags.size()); ++i) {
    // The lowest locked index wins, one per reward: flags 1, 1, 0, 0 unlock tool 2 and leave tool
    // 3 for the next.
    if (flags[i] == 0) {
      // The unlock and the choice of the new tool are one save: a kill leaves both or neither.
      const int before = currentTool;
      if (!data->Transact([&] {
            data->SetArrayValue(data->Tools, i, 1);
            EquipTool(i);
          })) {
        Log::Error("New tool not unlocked: the save file could not be written");
        // EquipTool may already have switched the display inside the transaction. Restore the
        // field and the view directly, since calling EquipTool here would write Current_Gun again.
        if (before >= 0 && before < int(tools.size())) {
          currentTool = before;
          ShowOnly(before);
        }
      }
      return;
    }
  }
  // Reached only when no flag is 0: the reward then equips a random tool other than the current
  // one. The redraw loop needs a second tool to end, hence the separate case for one.
  const int n = int(tools.size());
  if (n > 1) {
    int pick = currentTool;
    while (pick == currentTool) pick = Random::Range(0, n);
    EquipTool(pick);
  } else if (n == 1) {
    EquipTool(0);
  }
}
