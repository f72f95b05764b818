// GData: the player's lasting progress while the game runs; every assignment saves the file.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "meta/save/auto_save_value.h"
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

// One registered object, created in the first scene that holds it and kept across scene changes.
// On creation it hooks SaveGameData to each of its 27 values, makes sure a save file exists and
// loads it; a second copy reads the file into its own (unhooked) values and is destroyed.
// Readers go through GData::Instance and test it for null where the game data may be missing.
class GData : public eng::Component {
 public:
  using IntArray = std::vector<int32_t>;

  static inline eng::RunInstance<GData> Instance;
  eng::StaticInstance<&GData::Instance> instanceSlot_{this};  // claims and clears it

  AutoSaveValue<int32_t> First_Mode_Current_Levels{0};
  AutoSaveValue<int32_t> First_Mode_Played_Levels{1};
  AutoSaveValue<int32_t> Second_Mode_Current_Levels{0};
  AutoSaveValue<int32_t> Second_Mode_Played_Levels{1};
  AutoSaveValue<int32_t> Total_Players{7};
  AutoSaveValue<int32_t> Current_Player{0};
  AutoSaveValue<int32_t> Current_Mode{1};
  AutoSaveValue<int32_t> Current_Env{1};
  AutoSaveValue<int32_t> Current_Gun{0};  // index of the selected tool
  AutoSaveValue<int32_t> Coins{0};
  AutoSaveValue<int32_t> Gems{10};
  AutoSaveValue<float> Sound{1.0f};  // music volume, 0..1
  AutoSaveValue<float> Music{1.0f};
  AutoSaveValue<int32_t> Graphics{1};
  AutoSaveValue<int32_t> Controller{1};
  AutoSaveValue<bool> isTutRun{false};
  AutoSaveValue<bool> IsAllGunsPurchased{false};
  AutoSaveValue<bool> IsAllLevelsPurchased{false};
  AutoSaveValue<bool> IsEveryThingPurchased{false};
  AutoSaveValue<bool> RemoveAds{false};
  // Absent (nullopt) only when a stored file said so; kept absent on the next save.
  AutoSaveValue<std::optional<std::string>> LastRewardTime{std::string()};
  AutoSaveValue<int32_t> CurrentRewardDay{0};
  AutoSaveValue<IntArray> Players{IntArray(2, 0)};
  AutoSaveValue<IntArray> rv{IntArray(4, 0)};
  AutoSaveValue<IntArray> Tools{IntArray(5, 0)};  // 1 = tool unlocked, one per tool
  AutoSaveValue<IntArray> LevelsArray{DefaultLevels()};  // 1 = block unlocked, 20 blocks
  AutoSaveValue<IntArray> ModeArray{IntArray{1, 0, 0, 0}};  // 1 = avatar unlocked


  void Awake() override;
  void OnDestroy() override;
  // Losing focus or going to the background flushes the settings store.
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  void SaveGameData();
  // Runs `change` as one step on disk: every value it assigns is written in a single save of
  // the file, so a kill at any instant leaves all of them or none. When that save fails (full
  // storage, a held file) each value goes back to what it held, announced again so the screens
  // follow, and the result is false. Listeners hear each assignment as it is made. A step inside
  // a step is part of the outer one.
  bool Transact(const std::function<void()>& change);
  // Restores every value from the save file, each through SetValue (so each one saves); all
  // values are in place before the first announcement, so every one of those saves is whole.
  void LoadGameData();
  // Back to the reset values, wipes the whole settings store, saves.
  void ResetData();
  // Assigns a changed copy of the array: one announcement, one save. Earlier copies are untouched.
  // An index outside the array is logged and changes nothing.
  void SetArrayValue(AutoSaveValue<IntArray>& autoArray, int index, int32_t newValue);

  // Calls fn(holder) for each of the 27 values in declaration order.
  template <typename Fn>
  void ForEachValue(Fn&& fn) {
    fn(First_Mode_Current_Levels); fn(First_Mode_Played_Levels); fn(Second_Mode_Current_Levels);
    fn(Second_Mode_Played_Levels); fn(Total_Players); fn(Current_Player); fn(Current_Mode);
    fn(Current_Env); fn(Current_Gun); fn(Coins); fn(Gems); fn(Sound); fn(Music); fn(Graphics);
    fn(Controller); fn(isTutRun); fn(IsAllGunsPurchased); fn(IsAllLevelsPurchased);
    fn(IsEveryThingPurchased); fn(RemoveAds); fn(LastRewardTime); fn(CurrentRewardDay);
    fn(Players); fn(rv); fn(Tools); fn(LevelsArray); fn(ModeArray);
  }

 private:
  static IntArray DefaultLevels() {
    IntArray a(20, 0);
    a[0] = a[1] = 1;
    return a;
  }
  void HookAutoSave();
  bool hooked_ = false;
  bool inStep_ = false;      // inside Transact: saves wait for the end of the step
  bool saveWaiting_ = false;  // a value was assigned during the step
};
