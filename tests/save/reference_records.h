// The records that tests/save/mono/GameDataReference.cs writes, built on our side.
#pragma once
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meta/save/game_data.h"

// Supplies the codec tests with input: named records built on top of the defaults, and the raw
// bytes of fixture files. A name with no branch, "default" among them, gives the plain defaults,
// and a fixture that cannot be opened gives an empty vector.
inline GameData ReferenceRecord(const std::string& which) {
  GameData g = GameData::Defaults();
  if (which == "varied") {
    g.Total_Levels = 12; g.Total_Guns = 9; g.Jungle_Current_Levels = 3; g.Online_Current_Level = -4;
    g.Snow_Played_Levels = 2; g.Current_Gun = 3; g.Coins = 123456; g.Gems = -5;
    g.Sound = 0.25f; g.Music = 0.7f; g.Controller = 0; g.Graphics = 2; g.Current_Mode = 2;
    g.Current_Env = 3; g.Current_Player = 6;
    g.IsAllGunsPurchased = true; g.RemoveAds = true; g.isTutRun = true;
    // Absent here and empty on the next line: the codec has to keep the two apart.
    g.Players.reset();
    g.rv = std::vector<int32_t>{};
    g.Tools = std::vector<int32_t>{1, 0, 1, 0, 1, 1};
    g.LastRewardTime.reset();
    g.CurrentRewardDay = 5;
    g.ModeArray = std::vector<int32_t>{INT_MIN, INT_MAX};
  } else if (which == "long") {
    std::string text;
    // 14 bytes of UTF-8 a turn, 280 in all, so the length prefix needs two bytes.
    for (int i = 0; i < 20; ++i) text += "Zoë→日本 ";
    g.LastRewardTime = text;
    g.LevelsArray.reset();
    g.Coins = 77;
  }
  return g;
}

inline std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(BK_SOURCE_DIR) + "/tests/save/fixtures/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
