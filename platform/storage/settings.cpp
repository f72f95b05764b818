// Settings store: an in-memory map of typed values, loaded from and saved to one JSON file.
#include "platform/storage/settings.h"

#include <cstdio>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"

namespace eng {
namespace {
using Value = std::variant<int32_t, float, std::string>;

// File schema: {"<key>": {"int": n} | {"float": x} | {"string": "..."}, ...}
struct Store {
  bool loaded = false;
  // Set by changes and cleared only by a load or a successful write, so a failed save stays
  // pending.
  bool dirty = false;
  // The file is there but could not be read (permission, I/O error, size, not a regular file):
  // its keys may be fine, so this run never writes over it.
  bool held = false;
  bool heldLogged = false;
  // Fixed when the file is read. Save writes back to this path even if the data folder is pointed
  // elsewhere in the meantime.
  std::string path;
  std::map<std::string, Value> values;
};
// The running engine's store: each run reads the file afresh and keeps its own changes.
Store& S() { return Engine::CurrentRunStateOrDetached<Store>(); }

// An entry must hold exactly one member, whose name gives the type: {"int": 5} is accepted, while
// {"int": 5.5} and {"int": 5, "float": 1.0} are refused.
bool ParseEntry(const nlohmann::json& j, Value& out) {
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.begin();
  if (it.key() == "int" && it->is_number_integer()) {
    // Read as 64 bits so the range can be checked before narrowing: 2147483648 is refused instead
    // of wrapping to a negative number.
    auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  // Whole numbers count too, so {"float": 3} reads as 3.0f.
  if (it.key() == "float" && it->is_number()) {
    out = static_cast<float>(it->get<double>());
    return true;
  }
  if (it.key() == "string" && it->is_string()) {
    out = it->get<std::string>();
    return true;
  }
  return false;
}

void MoveAside(const std::string& path, const std::string& why) {
  std::string aside = path + ".damaged";
  Log::Error("Settings file " + path + " is damaged (" + why + "); moved to " + aside +
             " and starting with empty settings");
  // The rename replaces an earlier ".damaged" file, so only the latest one is kept.
  if (std::rename(path.c_str(), aside.c_str()) != 0)
    Log::Error("Cannot move the damaged settings file aside; it will be replaced on the next save");
}

Store& Loaded() {
  Store& s = S();
  if (s.loaded) return s;
  // Marked before reading, so the early returns below count as loaded as well and a bad file is
  // neither read nor logged again on each access.
  s.loaded = true;
  s.dirty = false;
  s.held = false;
  s.heldLogged = false;
  s.values.clear();
  s.path = DataDir() + "/settings.json";
  FileRead read = ReadWholeFile(s.path, std::size_t(16) << 20);
  if (read.outcome == ReadOutcome::Missing) return s;  // first run: empty store
  if (read.outcome == ReadOutcome::Unreadable) {
    s.held = true;
    Log::Error("Settings file " + s.path + " cannot be read now (" + read.why +
               "); running on empty settings and leaving the file untouched");
    return s;
  }
  const std::vector<uint8_t>& bytes = read.bytes;
  std::string why;
  std::optional<Json> parsed =
      ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
  if (!parsed) {
    MoveAside(s.path, "not valid JSON (" + why + ")");
    return s;
  }
  const Json& doc = *parsed;
  if (!doc.is_object()) {
    MoveAside(s.path, "not a JSON object");
    return s;
  }
  // Entries gather in a local map that is handed over only once all have parsed. One bad entry
  // therefore leaves the store empty, never half filled.
  std::map<std::string, Value> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    Value v;
    if (!ParseEntry(*it, v)) {
      MoveAside(s.path, "bad entry for key \"" + it.key() + "\"");
      return s;
    }
    values.emplace(it.key(), std::move(v));
  }
  s.values = std::move(values);
  return s;
}

// T must be exactly one of the types in Value. Nothing is converted: after SetInt("a", 3),
// GetFloat("a", 1.5f) returns 1.5.
template <typename T>
T Get(const std::string& key, const T& def) {
  Store& s = Loaded();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return def;
}

void Set(const std::string& key, Value v) {
  // Loading has to come before the change, because a first load clears the map and the dirty flag.
  Store& s = Loaded();
  s.values[key] = std::move(v);
  s.dirty = true;
}
}  // namespace

bool Settings::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void Settings::DeleteKey(const std::string& key) {
  Store& s = Loaded();
  // Erasing an absent key changes nothing, so it causes no write.
  if (s.values.erase(key)) s.dirty = true;
}

void Settings::DeleteAll() {
  // Loads even though everything is dropped, since Save needs the path and must know whether the
  // file is held.
  Store& s = Loaded();
  s.values.clear();
  s.dirty = true;
}

int32_t Settings::GetInt(const std::string& key, int32_t d) { return Get<int32_t>(key, d); }
void Settings::SetInt(const std::string& key, int32_t v) { Set(key, v); }
float Settings::GetFloat(const std::string& key, float d) { return Get<float>(key, d); }
void Settings::SetFloat(const std::string& key, float v) { Set(key, v); }
std::string Settings::GetString(const std::string& key, const std::string& d) { return Get<std::string>(key, d); }
void Settings::SetString(const std::string& key, const std::string& v) { Set(key, v); }

bool Settings::Save() {
  // Uses S() rather than Loaded(), so saving a store nobody has used does not read the file.
  Store& s = S();
  if (!s.loaded || !s.dirty) return true;
  // Reached only with unsaved changes; a held store that was merely read still reports success.
  if (s.held) {
    if (!s.heldLogged)
      Log::Error("Settings not saved: " + s.path + " could not be read at start, so it is not written over");
    s.heldLogged = true;
    return false;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, v] : s.values) {
    // The last branch relies on text being the only type left. A new type in Value needs a branch
    // here and one in ParseEntry.
    if (auto* i = std::get_if<int32_t>(&v)) doc[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&v)) doc[key] = {{"float", *f}};
    else doc[key] = {{"string", std::get<std::string>(v)}};
  }
  // Text that is not valid UTF-8 is stored with replacement characters rather than refused.
  std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomic(s.path, std::string_view(text))) return false;
  s.dirty = false;
  return true;
}

std::string Settings::FilePath() {
  Store& s = S();
  // Asking for the path does not trigger a load; before one, the path follows the current data
  // folder.
  return s.loaded ? s.path : DataDir() + "/settings.json";
}

std::vector<std::string> Settings::Keys() {
  std::vector<std::string> keys;
  for (const auto& kv : Loaded().values) keys.push_back(kv.first);
  return keys;
}

void Settings::ResetForTests() { S() = Store{}; }

}  // namespace eng
