// The persistent key-value settings store: typed int, float and text values under string keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// One store per run (it lives on the running engine; a new engine reads the file afresh), kept in
// "settings.json" in the data folder. It is read lazily on first use and written (atomically) by Save() and when the app quits; changes between saves live in
// memory only. A key holds one value of one type; setting it with another type replaces it, and a
// Get of the wrong type returns the caller's default. Main thread only.
//
// A damaged file is logged, renamed to "settings.json.damaged" and the store starts empty. A file
// that is there but cannot be read now (no permission, an I/O error, too large, not a regular
// file) is logged and left untouched: the store starts empty and Save never writes over it.
class Settings {
 public:
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static void SetInt(const std::string& key, int32_t value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);

  // Writes the store if anything changed since it was read or last saved. False when the write
  // failed (logged; the values stay in memory and the next Save tries again), and when the file
  // could not be read at start (logged once; it is kept as it is).
  static bool Save();

  // Where the store lives: DataDir() + "/settings.json".
  static std::string FilePath();
  // Keys in sorted order (diagnostics and tests).
  static std::vector<std::string> Keys();

  // Forgets everything in memory without saving, so the next use reads the file of the current
  // data folder again, as a new run would (a test that changes the file behind the store's back).
  static void ResetForTests();
};

}  // namespace eng
