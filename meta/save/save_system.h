// SaveSystem: writes the player's GameData record to the save file and reads it back.
#pragma once
#include <optional>
#include <string>

#include "meta/save/game_data.h"

class GData;

// The one save file, "<data folder>/GameData.fun". Every save replaces it whole and atomically,
// so a crash or a full disk at any moment leaves the previous file or the new one; a failed save
// is logged and the values in memory stay as they were set. Main thread only.
class SaveSystem {
 public:
  static std::string Path();

  // Builds a record from the live game data and saves it.
  static void GameData(const GData& Data);
  // Saves a record; false (and an error line) when the file could not be written.
  static bool Save(const ::GameData& record);
  static bool SaveTo(const std::string& path, const ::GameData& record);

  // Logs the path; a missing file logs "File Path Doest not Exist<path>" as an error. A file that
  // is not a readable GameData record is logged with the reason and left in place.
  static std::optional<::GameData> LoadGameData();
  static std::optional<::GameData> LoadFrom(const std::string& path, std::string* whyNot = nullptr);

  // Whether the save file exists and reads as a record, without logging a missing file.
  static bool HasReadableFile();
};
