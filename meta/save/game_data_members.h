// The 27 stored members of GameData by name, in file order, for the codec, the tool and tests.
#pragma once
#include "meta/save/game_data.h"

// Calls fn(name, field) for every member in declaration order; `field` is a (const) reference
// to the int32_t, float, bool, optional text or optional int array.
template <typename Record, typename Fn>
void ForEachMember(Record& g, Fn&& fn) {
  fn("Total_Levels", g.Total_Levels);
  fn("Total_Guns", g.Total_Guns);
  fn("Jungle_Current_Levels", g.Jungle_Current_Levels);
  fn("Online_Current_Level", g.Online_Current_Level);
  fn("Snow_Played_Levels", g.Snow_Played_Levels);
  fn("Current_Gun", g.Current_Gun);
  fn("Coins", g.Coins);
  fn("Gems", g.Gems);
  fn("Sound", g.Sound);
  fn("Music", g.Music);
  fn("Controller", g.Controller);
  fn("Graphics", g.Graphics);
  fn("Current_Mode", g.Current_Mode);
  fn("Current_Env", g.Current_Env);
  fn("Current_Player", g.Current_Player);
  fn("IsAllGunsPurchased", g.IsAllGunsPurchased);
  fn("IsAllLevelsPurchased", g.IsAllLevelsPurchased);
  fn("IsEveryThingPurchased", g.IsEveryThingPurchased);
  fn("RemoveAds", g.RemoveAds);
  fn("Players", g.Players);
  fn("rv", g.rv);
  fn("Tools", g.Tools);
  fn("isTutRun", g.isTutRun);
  fn("LastRewardTime", g.LastRewardTime);
  fn("CurrentRewardDay", g.CurrentRewardDay);
  fn("LevelsArray", g.LevelsArray);
  fn("ModeArray", g.ModeArray);
}

inline constexpr int kGameDataMemberCount = 27;
