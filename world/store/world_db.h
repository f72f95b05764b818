// world.db: the kept world in SQLite (WAL journal). One row for the world (seed, noise settings,
// the player's pose, the time of day, the last flush), one per kept chunk (its blob, keyed by the
// chunk origin's x and z), the format version in the file's user_version. Opening checks the
// file before trusting it: something that is not a regular file, or a file this build cannot
// write, is left alone; a damaged one (not a database, or failing integrity_check) is moved aside
// as "world.db.damaged"; one from a newer format is refused and kept. One connection, used by
// one thread at a time, holding the file exclusively while it is open. Chunks are kept once
// generated (their random parts come out differently at every generation) and again whenever
// they change; `changed` tells the edited ones.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

struct sqlite3;
struct sqlite3_stmt;

namespace worldstore {

constexpr int kWorldFormat = 1;

struct WorldRecord {
  uint64_t seed = 0;
  // Noise and shape settings the terrain was generated with.
  float noiseScale = 0.f;
  eng::Vec3 noiseOffset{0.f};
  int32_t fractalLevel = 0;
  float heightMultiplier = 1.f;
  bool usePositionAsOffset = true;
  eng::Vec3i chunkSize{0};
  // The player's feet (world units), body yaw and camera pitch (degrees).
  bool hasPose = false;
  eng::Vec3 position{0.f};
  float yaw = 0.f, pitch = 0.f;
  float timeOfDay = -1.f;  // 0..1, or -1 when not known yet
  int64_t flushSeq = 0;    // the flush that wrote this row
};

struct ChunkRecord {
  int32_t x = 0, z = 0;  // chunk origin (world cells)
  std::string blob;      // EncodeChunkBlob
  int64_t seq = 0;       // the flush that wrote it
  bool changed = false;  // changed after generation (else: kept as generated)
};

enum class OpenStatus {
  Ok,          // opened (created when missing)
  MovedAside,  // was damaged; moved to world.db.damaged, a fresh one opened
  NotAFile,    // a FIFO, directory or device is in the way: left alone, nothing kept
  Unreadable,  // cannot be opened or written (permissions, I/O): left alone, nothing kept
  Newer,       // written by a newer format: refused and kept
};

struct OpenOutcome {
  OpenStatus status = OpenStatus::Unreadable;
  std::string message;  // one line for the log (and the player) unless Ok
  bool ok() const { return status == OpenStatus::Ok || status == OpenStatus::MovedAside; }
};

class WorldDb {
 public:
  WorldDb() = default;
  ~WorldDb();
  WorldDb(const WorldDb&) = delete;
  WorldDb& operator=(const WorldDb&) = delete;

  OpenOutcome Open(const std::string& path);
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  void Close();

  // The world row; false when there is none (a new world) or it cannot be read.
  bool ReadWorld(WorldRecord& out);
  // Every kept chunk; false (with what it read so far) on a read error.
  bool ReadChunks(std::vector<ChunkRecord>& out);
  int64_t ChunkCount();

  // Writes the world row and the chunks (replacing rows of the same origin) in one transaction.
  // On failure nothing of it is kept: `error` says why, `diskFull` whether the disk was full.
  bool Write(const WorldRecord& world, const std::vector<ChunkRecord>& chunks, std::string* error,
             bool* diskFull = nullptr);
  // Removes the world row and every chunk in one transaction (the next game starts a new world).
  bool Clear(std::string* error);

  // Bytes of world.db and its WAL on disk.
  static uint64_t FileBytes(const std::string& path);

 private:
  bool Exec(const char* sql, std::string* error);
  std::string Error() const;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* putChunk_ = nullptr;
  sqlite3_stmt* putWorld_ = nullptr;
  std::string path_;
};

// Starts a new world in the file at `path` (the main menu's New world, `--seed`, `--new-world`):
// its rows go; a damaged file is moved aside, a newer one or one in the way is left as it is
// (answering false with the reason).
bool ClearWorldFile(const std::string& path, std::string* message);

}  // namespace worldstore
