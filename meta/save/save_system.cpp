// SaveSystem: the path, the atomic write and the logged, untrusted read of the save file.
#include "meta/save/save_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "meta/save/nrbf.h"
#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_dir.h"

namespace {
// The save file path that this run must not write over (empty: none). Keyed by path so that a
// test or tool pointing the data folder elsewhere starts clean.
std::string& HeldPath() {
  // Starts empty and so matches no real path, since Path() always ends in a file name. Hold
  // assigns through the returned reference.
  static std::string held;
  return held;
}
}  // namespace

std::string SaveSystem::Path() { return eng::DataDir() + "/GameData.fun"; }

bool SaveSystem::SaveTo(const std::string& path, const ::GameData& record) {
  // Encodes the whole record before touching the disk. The held path is not consulted here, only
  // in Save.
  std::vector<uint8_t> bytes = nrbf::EncodeGameData(record);
  return eng::WriteFileAtomic(path, bytes);
}

bool SaveSystem::Save(const ::GameData& record) {
  const std::string path = Path();
  if (HeldPath() == path) return false;  // logged once when it was held
  return SaveTo(path, record);
}

SaveSystem::FileCheck SaveSystem::Inspect(const std::string& path) {
  FileCheck c;
  eng::FileRead read = eng::ReadWholeFile(path, kMaxFileBytes);
  if (read.outcome == eng::ReadOutcome::Missing) {
    c.state = FileState::Missing;
    c.why = "no such file";
    return c;
  }
  if (read.outcome == eng::ReadOutcome::Unreadable) {
    c.state = FileState::Unreadable;
    c.why = read.why;
    return c;
  }
  // On failure the decoder's reason lands in `why`, and the empty record is what marks the file as
  // damaged.
  c.record = nrbf::DecodeGameData(read.bytes, &c.why);
  c.state = c.record ? FileState::Readable : FileState::Damaged;
  return c;
}

std::optional<::GameData> SaveSystem::LoadFrom(const std::string& path, std::string* whyNot) {
  FileCheck c = Inspect(path);
  // `whyNot` is left untouched on success, so callers should test the returned record rather than
  // the text.
  if (!c.record && whyNot) *whyNot = c.why;
  return std::move(c.record);
}

std::optional<::GameData> SaveSystem::LoadGameData() {
  const std::string path = Path();
  eng::Log::Info(path);
  FileCheck c = Inspect(path);
  // Each state but Readable returns an empty record, but they differ in what a later Save may do.
  // Missing leaves the path free, Unreadable blocks it, and Damaged frees it by renaming or blocks
  // it if the rename fails.
  switch (c.state) {
    case FileState::Missing:
      eng::Log::Error("File Path Doest not Exist" + path);
      break;
    case FileState::Unreadable:
      Hold(c.why);
      break;
    case FileState::Damaged:
      SetAsideDamaged(c.why);
      break;
    case FileState::Readable:
      break;
  }
  return std::move(c.record);
}

bool SaveSystem::HasReadableFile() { return Inspect(Path()).state == FileState::Readable; }

void SaveSystem::Hold(const std::string& why) {
  const std::string path = Path();
  // A repeated call for the same path keeps the first logged reason and adds no second line.
  if (HeldPath() == path) return;
  HeldPath() = path;
  eng::Log::Error("Save file " + path + " cannot be read now (" + why +
                  "); it is kept untouched, this run plays on the values in memory and saves nothing");
}

// Compares with the current path, so the answer turns false if the data folder changes after the
// hold.
bool SaveSystem::Held() { return HeldPath() == Path(); }

bool SaveSystem::SetAsideDamaged(const std::string& why) {
  const std::string path = Path();
  const std::string aside = path + ".damaged";
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    // Copies the error text at once, because later library calls, including those made while
    // building the log line, may change errno.
    const std::string err = std::strerror(errno);
    eng::Log::Error("Save file " + path + " is not a readable GameData record (" + why + ") and cannot be moved to " +
                    aside + ": " + err);
    // Without the hold, the next Save would replace the damaged file still sitting at `path`.
    Hold("damaged and cannot be moved aside");
    return false;
  }
  eng::Log::Error("Save file " + path + " is not a readable GameData record: " + why + "; moved to " + aside +
                  ", keeping the current values");
  // The save path is now vacant and not held, so the next Save can create a fresh file there.
  return true;
}
