// GameData defaults (the values of a fresh game-data object).
#include "meta/save/game_data.h"

// The three purchase flags, RemoveAds and isTutRun are not assigned here and keep their false
// initialisers. The numbers repeat the initial values of GData's holders, so both places must
// change together.
GameData GameData::Defaults() {
  GameData g;
  g.Total_Levels = 1;  // First_Mode_Played_Levels
  g.Total_Guns = 7;    // Total_Players
  g.Jungle_Current_Levels = 0;
  g.Online_Current_Level = 0;
  g.Snow_Played_Levels = 1;
  g.Current_Gun = 0;
  g.Coins = 0;
  g.Gems = 10;
  g.Sound = 1.0f;
  g.Music = 1.0f;
  g.Controller = 1;
  g.Graphics = 1;
  g.Current_Mode = 1;
  g.Current_Env = 1;
  g.Current_Player = 0;
  g.Players = std::vector<int32_t>(2, 0);
  g.rv = std::vector<int32_t>(4, 0);
  g.Tools = std::vector<int32_t>(5, 0);
  g.LastRewardTime = std::string();
  g.CurrentRewardDay = 0;
  // Two of the 20 entries start at 1, as in GData::DefaultLevels.
  std::vector<int32_t> levels(20, 0);
  levels[0] = levels[1] = 1;
  g.LevelsArray = levels;
  g.ModeArray = std::vector<int32_t>{1, 0, 0, 0};
  return g;
}
