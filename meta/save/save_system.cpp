// SaveSystem: the path, the atomic write and the logged, untrusted read of the save file.
#include "meta/save/save_system.h"

#include "meta/save/nrbf.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"

namespace {
// A real save is under 2 kB; anything far larger is not ours and is not read into memory.
constexpr std::size_t kMaxSaveFileBytes = std::size_t(8) << 20;
}  // namespace

std::string SaveSystem::Path() { return eng::DataDir() + "/GameData.fun"; }

bool SaveSystem::SaveTo(const std::string& path, const ::GameData& record) {
  std::vector<uint8_t> bytes = nrbf::EncodeGameData(record);
  return eng::WriteFileAtomic(path, bytes);
}

bool SaveSystem::Save(const ::GameData& record) { return SaveTo(Path(), record); }

std::optional<::GameData> SaveSystem::LoadFrom(const std::string& path, std::string* whyNot) {
  auto bytes = eng::ReadFile(path, kMaxSaveFileBytes);
  if (!bytes) {
    if (whyNot) *whyNot = eng::FileExists(path) ? "the file cannot be read" : "no such file";
    return std::nullopt;
  }
  std::string why;
  auto record = nrbf::DecodeGameData(*bytes, &why);
  if (!record && whyNot) *whyNot = why;
  return record;
}

std::optional<::GameData> SaveSystem::LoadGameData() {
  const std::string path = Path();
  eng::Log::Info(path);
  if (!eng::FileExists(path)) {
    eng::Log::Error("File Path Doest not Exist" + path);
    return std::nullopt;
  }
  std::string why;
  auto record = LoadFrom(path, &why);
  if (!record) eng::Log::Error("Save file " + path + " is not a readable GameData record: " + why + "; keeping the current values");
  return record;
}

bool SaveSystem::HasReadableFile() {
  const std::string path = Path();
  return eng::FileExists(path) && LoadFrom(path).has_value();
}
