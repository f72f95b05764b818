// SaveSystem: writes the player's GameData record to the save file and reads it back.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "meta/save/game_data.h"

class GData;

// The one save file, "<data folder>/GameData.fun". Every save replaces it whole and atomically,
// so a crash or a full disk at any moment leaves the previous file or the new one; a failed save
// is logged and the values in memory stay as they were set. Main thread only.
//
// A file that is there but cannot be read now (no permission, an I/O error, over the size limit,
// not a regular file) may still hold the player's progress: it is "held" for the rest of the run,
// so no save writes over it. A file that reads but is not a GameData record is damaged: it is
// renamed to "GameData.fun.damaged" (replacing an older one) before anything new is written.
class SaveSystem {
 public:
  enum class FileState { Missing, Readable, Damaged, Unreadable };
  struct FileCheck {
    FileState state = FileState::Missing;
    std::optional<::GameData> record;  // when Readable
    std::string why;                   // when not Readable
  };

  // A real save is under 2 kB; a file far larger is not ours and is not read into memory.
  static constexpr std::size_t kMaxFileBytes = std::size_t(8) << 20;

  static std::string Path();

  // Builds a record from the live game data and saves it.
  static void GameData(const GData& Data);
  // Saves a record; false (and an error line) when the file could not be written or is held.
  static bool Save(const ::GameData& record);
  static bool SaveTo(const std::string& path, const ::GameData& record);

  // Logs the path; a missing file logs "File Path Doest not Exist<path>" as an error. A file that
  // cannot be read now is logged and held; a damaged one is logged and set aside.
  static std::optional<::GameData> LoadGameData();
  static std::optional<::GameData> LoadFrom(const std::string& path, std::string* whyNot = nullptr);

  // Reads and classifies the file at `path` without logging or changing anything.
  static FileCheck Inspect(const std::string& path);
  // Whether the save file exists and reads as a record, without logging a missing file.
  static bool HasReadableFile();

  // Keeps every later Save off the save file for the rest of the run (logged once).
  static void Hold(const std::string& why);
  static bool Held();
  // Renames a damaged save file to "<path>.damaged"; false (logged, and the file held) when
  // the rename fails, so that the damaged file is never written over.
  static bool SetAsideDamaged(const std::string& why);
};
