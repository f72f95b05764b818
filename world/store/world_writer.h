// The writer of world.db: a thread of its own that owns the open database, so the game's main
// thread never waits for the disk. The main thread hands over copies of the changed chunks' cells
// (a move under a lock); the writer encodes them and writes each hand-over in one transaction.
// A write that fails (a full disk, an I/O error) is kept and tried again a little later, merged
// with what came since, while the last good world stays on disk. Completions are reported back
// to the main thread, which logs them: the log never claims a flush before it is committed.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "world/store/world_db.h"

namespace worldstore {

// One chunk's cells as the main thread copied them.
struct ChunkSnapshot {
  int32_t x = 0, z = 0;
  eng::Vec3i size{0};
  std::vector<int32_t> cells;  // storage order
  std::unordered_map<int32_t, int32_t> overrides;  // flat index -> position in `materials`
  std::vector<std::string> materials;              // names of the chosen materials
  bool changed = false;  // Chunk::kept
};

struct FlushJob {
  int64_t seq = 0;  // rising with every hand-over
  WorldRecord world;
  std::vector<ChunkSnapshot> chunks;
};

// A committed write: the newest hand-over it holds and, per chunk, its origin and a checksum of
// its stored blob (Fnv1a32).
struct FlushDone {
  int64_t seq = 0;
  struct Chunk {
    int32_t x, z;
    uint32_t checksum;
  };
  std::vector<Chunk> chunks;
  size_t bytes = 0;  // blob bytes written
};

uint32_t Fnv1a32(const std::string& bytes);

class WorldWriter {
 public:
  // Takes the open database; `retrySeconds` is the wait (steady clock) before a failed write is
  // tried again.
  explicit WorldWriter(std::unique_ptr<WorldDb> db, double retrySeconds = 2.0);
  ~WorldWriter();  // writes what is waiting (one try), then stops
  WorldWriter(const WorldWriter&) = delete;
  WorldWriter& operator=(const WorldWriter&) = delete;

  void Submit(FlushJob job);
  // Waits (steady clock, at most `seconds`) until everything handed over is committed or the
  // writer has failed on it since this call; answers whether everything is committed.
  bool WaitIdle(double seconds);
  // Committed writes since the last call, oldest first.
  std::vector<FlushDone> TakeCompleted();
  // A cell buffer the writer is done with (empty, its memory kept), or a new one: the main
  // thread copies into warm memory instead of fresh pages at every flush.
  std::vector<int32_t> TakeBuffer();

  struct Status {
    bool failing = false;      // the last write failed; a retry is due
    bool diskFull = false;
    std::string lastError;
    int failures = 0;          // failed writes since start
    int64_t committedSeq = 0;  // newest hand-over on disk
    int64_t savedChunks = 0;   // chunk rows on disk after the last commit
  };
  Status status();

 private:
  void Run();
  bool WritePending();  // writer thread; called with mu_ unlocked

  std::unique_ptr<WorldDb> db_;
  double retrySeconds_;
  std::mutex mu_;
  std::condition_variable wake_, idle_;
  std::vector<FlushJob> queue_;
  // Merged, not yet committed (writer thread only).
  FlushJob pending_;
  std::unordered_map<int64_t, size_t> pendingAt_;  // chunk key -> index in pending_.chunks
  bool hasPending_ = false;
  bool stop_ = false;
  bool busy_ = false;
  bool retryNow_ = false;
  int attempts_ = 0;  // write attempts made, for WaitIdle
  std::vector<FlushDone> done_;
  std::vector<std::vector<int32_t>> spare_;  // buffers handed back, at most kSpareBuffers
  static constexpr size_t kSpareBuffers = 128;
  Status status_;
  std::thread thread_;
};

}  // namespace worldstore
