// WorldKeeper: keeps the game scene's world between runs, in world.db in the data folder. At
// load it gives a kept world's noise settings to the World, the player's pose and the time of
// day to the scene, and each kept chunk's cells to that chunk once it generates. Every chunk is
// kept as its own generation made it (the random parts of generation, such as trees, soil depth
// and diamonds, come out differently each time) and again whenever its cells change. While the game runs it copies changed chunks to the writer thread at
// most `flushDelay` real seconds after the first change, and at once on pause, focus loss, scene
// change and quit (waiting there until the write is on disk). A world it cannot keep (a file in
// the way, a newer format) plays on unkept, with a one-line notice.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "world/store/world_db.h"
#include "world/store/world_writer.h"

class Chunk;
class World;

class WorldKeeper : public eng::Component {
 public:
  struct Pose {
    eng::Vec3 position{0.f};  // the player's feet, world units
    float yaw = 0.f;          // body, degrees
    float pitch = 0.f;        // camera, degrees (positive looks down)
  };

  // --- Scene data ---
  eng::Ref<World> world;
  std::function<bool(Pose&)> readPose;           // false while there is no player
  std::function<void(const Pose&)> applyPose;    // the kept pose, before the world starts
  std::function<float()> readTimeOfDay;          // 0..1, or -1 while unknown
  std::function<void(float)> applyTimeOfDay;     // the kept time of day
  std::function<void(const std::string&)> notify;  // a one-line notice for the player (first frame)
  // The material of that name among those the player can pick, for kept blocks built with one
  // (it joins World.materials as it does when picked); null when there is none.
  std::function<eng::MaterialPtr(const std::string&)> findMaterial;
  float flushDelay = 0.5f;    // real seconds (the engine's unscaled clock) from a change to its flush
  float poseInterval = 5.f;   // real seconds between writes of the pose and time alone
  float quitWaitSeconds = 5.f;  // the longest wait for the disk when the scene closes or the game quits

  // Opens the file and applies a kept world to the scene (call once, after the scene's objects
  // exist and before the world starts). Answers whether a kept world was continued.
  bool Load(const std::string& path);
  // Hands the changed chunks and the world row to the writer (no wait).
  void Flush();
  // Flush, then wait (steady clock, at most `seconds`) until it is on disk; logs the outcome.
  bool FlushAndWait(double seconds);

  // --- State, for the run report and tests ---
  bool keeping() const { return writer_ != nullptr; }
  bool keptThisRun() const { return keptRun_; }  // the file opened: this run's world is kept
  bool continued() const { return continued_; }
  uint64_t seed() const { return record_.seed; }
  // Chunks changed after generation (the saved ones hold these and every chunk generated).
  size_t changedChunks() const { return changedKeys_.size(); }
  int64_t savedChunks();
  double lastFlushAge() const;  // unscaled seconds since the last committed flush; -1 when none yet
  uint64_t dbBytes() const { return worldstore::WorldDb::FileBytes(path_); }
  const std::string& notice() const { return notice_; }
  int64_t flushesHandedOver() const { return seq_; }
  int failedWrites();  // writes of this run that failed (each is tried again)

  // --- Lifecycle ---
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static int64_t Key(int32_t x, int32_t z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
  bool TakeKept(Chunk& c);
  void Changed(Chunk& c);
  void Generated(Chunk& c);
  int32_t MaterialIndex(const std::string& name);
  void FillRecord();
  void PollCompleted();
  void Close();

  std::string path_;
  std::unique_ptr<worldstore::WorldWriter> writer_;
  worldstore::WorldRecord record_;
  bool continued_ = false;
  bool recordWritten_ = false;
  struct KeptChunk {
    std::string blob;
    bool changed;
  };
  std::unordered_map<int64_t, KeptChunk> kept_;           // rows read at load, by chunk key
  std::unordered_set<int64_t> changedKeys_;                // every chunk kept in this world
  std::unordered_map<int64_t, eng::Ref<Chunk>> dirty_;     // changed since the last hand-over
  double dirtySince_ = -1;   // unscaled time of the first change waiting
  double lastHandOver_ = 0;  // unscaled time
  double lastCommit_ = -1;   // unscaled time the last committed flush was seen
  int64_t seq_ = 0;
  int64_t savedChunks_ = 0;  // rows on disk as last seen
  int failedWrites_ = 0;
  bool wasRunning_ = true;   // time scale above 0 last frame
  bool reportedFailure_ = false;
  int reportSection_ = -1;
  std::string notice_;
  bool keptRun_ = false;
  bool noticePending_ = false;  // shown on the first frame, once the HUD stands
};
