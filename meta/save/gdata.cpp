// GData: registration, auto-save hooking, the start-up load, array edits and the reset.
#include "meta/save/gdata.h"

#include "meta/save/game_data.h"
#include "meta/save/progress_records.h"
#include "meta/save/save_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/storage/settings.h"


namespace {
const char* const kFirstTimeKey = "FirstTimeChecking";

std::vector<int32_t> ArrayOr(const std::optional<std::vector<int32_t>>& stored, std::size_t zeros) {
  return stored ? *stored : std::vector<int32_t>(zeros, 0);
}
}  // namespace

GameData::GameData(const GData& d)
    : Total_Levels(d.First_Mode_Played_Levels.Value()),
      Total_Guns(d.Total_Players.Value()),
      Jungle_Current_Levels(d.First_Mode_Current_Levels.Value()),
      Online_Current_Level(d.Second_Mode_Current_Levels.Value()),
      Snow_Played_Levels(d.Second_Mode_Played_Levels.Value()),
      Current_Gun(d.Current_Gun.Value()),
      Coins(d.Coins.Value()),
      Gems(d.Gems.Value()),
      Sound(d.Sound.Value()),
      Music(d.Music.Value()),
      Controller(d.Controller.Value()),
      Graphics(d.Graphics.Value()),
      Current_Mode(d.Current_Mode.Value()),
      Current_Env(d.Current_Env.Value()),
      Current_Player(d.Current_Player.Value()),
      IsAllGunsPurchased(d.IsAllGunsPurchased.Value()),
      IsAllLevelsPurchased(d.IsAllLevelsPurchased.Value()),
      IsEveryThingPurchased(d.IsEveryThingPurchased.Value()),
      RemoveAds(d.RemoveAds.Value()),
      Players(d.Players.Value()),
      rv(d.rv.Value()),
      Tools(d.Tools.Value()),
      isTutRun(d.isTutRun.Value()),
      LastRewardTime(d.LastRewardTime.Value()),
      CurrentRewardDay(d.CurrentRewardDay.Value()),
      LevelsArray(d.LevelsArray.Value()),
      ModeArray(d.ModeArray.Value()) {}

void SaveSystem::GameData(const GData& Data) { Save(::GameData(Data)); }

void GData::Awake() {
  if (!Instance) {
    instanceSlot_.Claim();
    eng::DontDestroyOnLoad(gameObject());
    HookAutoSave();
  } else {
    eng::Destroy(gameObject());
  }
  if (!eng::Settings::HasKey(kFirstTimeKey)) {
    // A missing key alone does not mean a first run: the settings store may have been wiped
    // while the save file survived. Only write the defaults when there is no progress to keep.
    SaveSystem::FileCheck file = SaveSystem::Inspect(SaveSystem::Path());
    switch (file.state) {
      case SaveSystem::FileState::Readable:
        eng::Log::Warning("Settings have no \"FirstTimeChecking\" but a readable save file exists; keeping its progress");
        break;
      case SaveSystem::FileState::Unreadable:
        SaveSystem::Hold(file.why);  // may hold progress: never written over this run
        break;
      case SaveSystem::FileState::Damaged:
        if (SaveSystem::SetAsideDamaged(file.why)) SaveSystem::GameData(*this);
        break;
      case SaveSystem::FileState::Missing:
        SaveSystem::GameData(*this);
        break;
    }
    eng::Settings::SetInt(kFirstTimeKey, 1);
  }
  LoadGameData();
  // The claim record and the avatar choice are kept in both stores; a kill between the two
  // writes of one step leaves them apart until here.
  if (Instance == this) progress::Reconcile(*this);
}

void GData::OnApplicationPause(bool paused) {
  // The game data is on disk after every assignment; the settings store keeps changes in
  // memory until flushed, and a phone may end an app in the background without a quit.
  if (paused) eng::Settings::Save();
}

void GData::OnApplicationFocus(bool focused) {
  if (!focused) eng::Settings::Save();
}

void GData::OnDestroy() {
  instanceSlot_.Release();
}

void GData::HookAutoSave() {
  if (hooked_) return;
  hooked_ = true;
  ForEachValue([this](auto& holder) { holder.OnValueChanged.push_back([this] { SaveGameData(); }); });
}

void GData::SaveGameData() {
  if (inStep_) {
    saveWaiting_ = true;
    return;
  }
  SaveSystem::GameData(*this);
}

bool GData::Transact(const std::function<void()>& change) {
  if (inStep_) {
    change();
    return true;
  }
  std::vector<std::function<void()>> undo;
  ForEachValue([&undo](auto& holder) {
    undo.push_back([&holder, old = holder.value]() {
      if (!(holder.value == old)) holder.SetValue(old);
    });
  });
  inStep_ = true;
  saveWaiting_ = false;
  change();
  const bool saved = !saveWaiting_ || SaveSystem::Save(::GameData(*this));
  if (!saved)
    for (auto& u : undo) u();  // still inside the step: the restored values are not saved again
  inStep_ = false;
  saveWaiting_ = false;
  return saved;
}

void GData::LoadGameData() {
  eng::Log::Info("Game data laoded");
  std::optional<::GameData> d = SaveSystem::LoadGameData();
  if (!d) return;
  // Every value goes in place unannounced first, so that each of the 27 saves of the announced
  // pass below writes the whole stored record: a kill or a failed write at any point of the load
  // leaves the stored progress on disk, never a mix of stored values and defaults.
  auto restore = [&](bool announce) {
    auto put = [announce](auto& holder, auto v) {
      if (announce) holder.SetValue(std::move(v));
      else holder.value = std::move(v);
    };
    put(First_Mode_Played_Levels, d->Total_Levels);
    put(IsAllGunsPurchased, d->IsAllGunsPurchased);
    put(IsAllLevelsPurchased, d->IsAllLevelsPurchased);
    put(IsEveryThingPurchased, d->IsEveryThingPurchased);
    put(RemoveAds, d->RemoveAds);
    put(Total_Players, d->Total_Guns);
    put(Current_Gun, d->Current_Gun);
    put(First_Mode_Current_Levels, d->Jungle_Current_Levels);
    put(Second_Mode_Current_Levels, d->Online_Current_Level);
    put(Second_Mode_Played_Levels, d->Snow_Played_Levels);
    put(Coins, d->Coins);
    put(Gems, d->Gems);
    put(Sound, d->Sound);
    put(Music, d->Music);
    put(Controller, d->Controller);
    put(Graphics, d->Graphics);
    put(Current_Mode, d->Current_Mode);
    put(Current_Env, d->Current_Env);
    put(Current_Player, d->Current_Player);
    put(isTutRun, d->isTutRun);
    put(LastRewardTime, d->LastRewardTime);
    put(CurrentRewardDay, d->CurrentRewardDay);
    // Stored arrays keep their stored length; a missing one becomes zeros (4 for Players, not 2).
    put(Players, ArrayOr(d->Players, 4));
    put(rv, ArrayOr(d->rv, 4));
    put(Tools, ArrayOr(d->Tools, 5));
    put(LevelsArray, ArrayOr(d->LevelsArray, 20));
    put(ModeArray, ArrayOr(d->ModeArray, 4));
  };
  restore(false);
  restore(true);
}

void GData::SetArrayValue(AutoSaveValue<IntArray>& autoArray, int index, int32_t newValue) {
  IntArray copy = autoArray.Value();
  if (index < 0 || static_cast<std::size_t>(index) >= copy.size()) {
    eng::Log::Error("SetArrayValue: index " + std::to_string(index) + " is outside an array of " +
                    std::to_string(copy.size()) + "; nothing changed");
    return;
  }
  copy[static_cast<std::size_t>(index)] = newValue;
  autoArray.SetValue(std::move(copy));
}

void GData::ResetData() {
  First_Mode_Current_Levels.SetValue(0);
  Second_Mode_Current_Levels.SetValue(0);
  First_Mode_Played_Levels.SetValue(1);
  Second_Mode_Played_Levels.SetValue(1);
  Coins.SetValue(0);
  Gems.SetValue(10);
  Current_Player.SetValue(0);
  Current_Mode.SetValue(1);
  Current_Env.SetValue(1);
  Sound.SetValue(1.0f);
  Music.SetValue(1.0f);
  Graphics.SetValue(1);
  Controller.SetValue(1);
  IsAllGunsPurchased.SetValue(false);
  IsAllLevelsPurchased.SetValue(false);
  IsEveryThingPurchased.SetValue(false);
  RemoveAds.SetValue(false);
  isTutRun.SetValue(false);
  LastRewardTime.SetValue(std::string());
  CurrentRewardDay.SetValue(0);
  Current_Gun.SetValue(0);

  // The reset unlocks the first tool and rv slot, unlike a fresh object's all-locked arrays.
  auto firstUnlocked = [](std::size_t n) {
    IntArray a(n, 0);
    if (n > 0) a[0] = 1;
    return a;
  };
  IntArray players(Players.Value().size(), 0);
  IntArray tools = firstUnlocked(Tools.Value().size());
  IntArray rvs = firstUnlocked(rv.Value().size());
  IntArray levels = DefaultLevels();
  IntArray modes{1, 0, 0, 0};
  rv.SetValue(rvs);
  Players.SetValue(players);
  Tools.SetValue(tools);
  LevelsArray.SetValue(levels);
  ModeArray.SetValue(modes);

  SaveGameData();
  eng::Settings::DeleteAll();
  SaveGameData();
  eng::Settings::SetInt(kFirstTimeKey, 1);
  // Flush now so a crash cannot bring back the wiped keys next to the reset save file.
  eng::Settings::Save();
}
