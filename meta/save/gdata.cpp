// GData: registration, auto-save hooking, the start-up load, array edits and the reset.
#include "meta/save/gdata.h"

#include "meta/save/game_data.h"
#include "meta/save/save_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/settings.h"

GData* GData::Instance = nullptr;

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

GData::~GData() {
  if (Instance == this) Instance = nullptr;
}

void GData::Awake() {
  if (!Instance) {
    Instance = this;
    eng::DontDestroyOnLoad(gameObject());
    HookAutoSave();
  } else {
    eng::Destroy(gameObject());
  }
  if (!eng::Settings::HasKey(kFirstTimeKey)) {
    // A missing key alone does not mean a first run: the settings store may have been wiped
    // while the save file survived. Only write the defaults when there is no progress to keep.
    if (SaveSystem::HasReadableFile()) {
      eng::Log::Warning("Settings have no \"FirstTimeChecking\" but a readable save file exists; keeping its progress");
    } else {
      if (eng::FileExists(SaveSystem::Path()))
        eng::Log::Warning("Save file " + SaveSystem::Path() + " is not readable; starting from the defaults");
      SaveSystem::GameData(*this);
    }
    eng::Settings::SetInt(kFirstTimeKey, 1);
  }
  LoadGameData();
}

void GData::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GData::HookAutoSave() {
  if (hooked_) return;
  hooked_ = true;
  ForEachValue([this](auto& holder) { holder.OnValueChanged.push_back([this] { SaveGameData(); }); });
}

void GData::SaveGameData() { SaveSystem::GameData(*this); }

void GData::LoadGameData() {
  eng::Log::Info("Game data laoded");
  std::optional<::GameData> d = SaveSystem::LoadGameData();
  if (!d) return;
  First_Mode_Played_Levels.SetValue(d->Total_Levels);
  IsAllGunsPurchased.SetValue(d->IsAllGunsPurchased);
  IsAllLevelsPurchased.SetValue(d->IsAllLevelsPurchased);
  IsEveryThingPurchased.SetValue(d->IsEveryThingPurchased);
  RemoveAds.SetValue(d->RemoveAds);
  Total_Players.SetValue(d->Total_Guns);
  Current_Gun.SetValue(d->Current_Gun);
  First_Mode_Current_Levels.SetValue(d->Jungle_Current_Levels);
  Second_Mode_Current_Levels.SetValue(d->Online_Current_Level);
  Second_Mode_Played_Levels.SetValue(d->Snow_Played_Levels);
  Coins.SetValue(d->Coins);
  Gems.SetValue(d->Gems);
  Sound.SetValue(d->Sound);
  Music.SetValue(d->Music);
  Controller.SetValue(d->Controller);
  Graphics.SetValue(d->Graphics);
  Current_Mode.SetValue(d->Current_Mode);
  Current_Env.SetValue(d->Current_Env);
  Current_Player.SetValue(d->Current_Player);
  isTutRun.SetValue(d->isTutRun);
  LastRewardTime.SetValue(d->LastRewardTime);
  CurrentRewardDay.SetValue(d->CurrentRewardDay);
  // Stored arrays keep their stored length; a missing one becomes zeros (4 for Players, not 2).
  Players.SetValue(ArrayOr(d->Players, 4));
  rv.SetValue(ArrayOr(d->rv, 4));
  Tools.SetValue(ArrayOr(d->Tools, 5));
  LevelsArray.SetValue(ArrayOr(d->LevelsArray, 20));
  ModeArray.SetValue(ArrayOr(d->ModeArray, 4));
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
