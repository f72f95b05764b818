// GameData: the plain record of the player's lasting progress, as it is stored in the save file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GData;

// Field order is the declaration order of the stored record and the order of its members in the
// file. A text or array may be absent (written as a null record), which differs from empty.
struct GameData {
  int32_t Total_Levels = 0;
  int32_t Total_Guns = 0;
  int32_t Jungle_Current_Levels = 0;
  int32_t Online_Current_Level = 0;
  int32_t Snow_Played_Levels = 0;
  int32_t Current_Gun = 0;
  int32_t Coins = 0;
  int32_t Gems = 0;
  float Sound = 0.0f;
  float Music = 0.0f;
  int32_t Controller = 0;
  int32_t Graphics = 0;
  int32_t Current_Mode = 0;
  int32_t Current_Env = 0;
  int32_t Current_Player = 0;
  bool IsAllGunsPurchased = false;
  bool IsAllLevelsPurchased = false;
  bool IsEveryThingPurchased = false;
  bool RemoveAds = false;
  std::optional<std::vector<int32_t>> Players;
  std::optional<std::vector<int32_t>> rv;
  std::optional<std::vector<int32_t>> Tools;
  bool isTutRun = false;
  std::optional<std::string> LastRewardTime;
  int32_t CurrentRewardDay = 0;
  std::optional<std::vector<int32_t>> LevelsArray;
  std::optional<std::vector<int32_t>> ModeArray;

  // An all-zero record with every text and array absent, as a freshly read empty record would be.
  GameData() = default;
  // Copies every value of the live game data (arrays into new arrays of the same length).
  explicit GameData(const GData& Data);

  // The values a fresh GData starts with (the file a first run writes).
  static GameData Defaults();

  bool operator==(const GameData&) const = default;
};
