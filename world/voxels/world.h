// World: the one world manager of the game scene. Owns the settings (WorldSettings), the block
// catalogue and its materials, the name map and the well-known block indexes, and the registries
// of terrain and cloud chunks; generates the start-up square, streams chunks around the player
// every frame, runs the grass-and-gravity refresh, and spawns falling blocks and block particles.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/run_field.h"
#include "platform/render/material.h"
#include "world/voxels/block_catalogue.h"
#include "world/voxels/chunk_collider.h"
#include "world/voxels/chunk_index.h"
#include "world/voxels/world_settings.h"

class Chunk;
class CloudsChunk;

class World : public eng::Component, public WorldSettings {
 public:
  // --- Scene data ---
  eng::Template chunkTemplate;        // carries a Chunk and the tag "Chunk"
  eng::Template cloudsChunkTemplate;  // carries a CloudsChunk
  eng::Template particlesTemplate;    // carries a BlockParticles
  eng::Template gravityBlockTemplate; // carries a GravityBlock, a Rigidbody and a MeshRenderer
  eng::MaterialPtr cloudsMaterial;
  std::vector<eng::MaterialPtr> materials;  // indexed by BlockDef::materialIndex and overrides
  std::vector<BlockDef> blockDefs;
  float t_chunckUpdateTime = 0.f;  // seconds of game time toward the next refresh
  eng::Ref<eng::GameObject> player;  // centre of generation and streaming
  // Where the game scene's manager keeps the player (its held-tool component's transform), or
  // null; consulted before the object tagged "Player". Set by the game scene.
  std::function<eng::Transform*()> gameManagerPlayer;
  // Keeping a world between runs (set by whoever keeps it, else empty). keptCells runs after a
  // chunk generated its cells and may replace them by the ones kept for its spot (answering
  // whether it did, and setting Chunk::kept as it was); chunkGenerated hears of a chunk whose
  // own generation gave it new cells (its random parts are drawn anew each time, so they are
  // kept as they came out); cellsChanged hears of every change to a kept chunk's cells.
  std::function<bool(Chunk&)> keptCells;
  std::function<void(Chunk&)> chunkGenerated;
  std::function<void(Chunk&)> cellsChanged;

  // Every chunk ever created, in creation order (entries are never removed); the cloud chunk at
  // position i lies above the terrain chunk at position i.
  std::vector<eng::Ref<Chunk>> chunkMap;
  std::vector<eng::Ref<CloudsChunk>> cloudsChunkMap;

  // Colliders of chunks farther than this (world units, horizontal distance from the player to
  // the chunk's box) are built a few per frame instead of at once, so a burst of meshing never
  // piles collider builds into one frame. Nearer chunks, which physics can reach now, build at once.
  float colliderReach = 8.f;
  // World work that can wait (refresh scans and rebuilds of chunks beyond that reach, queued
  // colliders) shares this much CPU time per frame with the frame's chunk generation; the rest
  // waits for later frames (a waiting refresh keeps its chunk busy). A queued collider is built
  // at least every few frames so the queue always drains.
  float frameBudgetMs = 2.f;
  // A chunk (with its cloud partner) hidden this long (game seconds), or hidden and farther than
  // this many visibility radii, is trimmed to its packed cells (Chunk::Trim); coming near again
  // restores it.
  float trimAfterSeconds = 5.f;
  float trimBeyondRadii = 2.f;

  // --- Static members ---
  static World* currentWorld() { return s_current; }
  static int32_t airDef() { return s_ids.airDef; }
  static int32_t dirtWithGrassDef() { return s_ids.dirtWithGrassDef; }
  static int32_t dirtDef() { return s_ids.dirtDef; }
  static int32_t bedrockDef() { return s_ids.bedrockDef; }
  static int32_t diamondDef() { return s_ids.diamondDef; }
  static int32_t stoneDef() { return s_ids.stoneDef; }
  static int32_t waterDef() { return s_ids.waterDef; }
  static int32_t sandDef() { return s_ids.sandDef; }

  // --- Lifecycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  // Builds the colliders of reachable chunks whose shape changed this frame, once each however
  // many edits (falling blocks landing together) changed them.
  void LateUpdate() override;
  void OnDestroy() override;

  // --- Catalogue ---
  // Fills blockDefs and materials from a loaded catalogue (materials drawn from the generated
  // atlases) and runs InitWorld.
  void LoadCatalogue(const BlockCatalogue& catalogue);
  void InitWorld();
  int32_t FindBlockDefByName(const std::string& name) const;
  // This world's name map (name -> blockDefs position) and well-known block indexes, rebuilt
  // together by InitWorld. Code that has the world at hand reads the indexes here; the static
  // accessors above hold the same values for the scene's current world.
  const CatalogueIndex& catalogueIndex() const { return index_; }
  const DefIndexes& defIndexes() const { return index_.defIndexes; }
  const WellKnownBlocks& blockIds() const { return index_.ids; }

  // --- Look-ups: the chunk whose x/z column holds the cell; the height plays no part ---
  Chunk* TryGetChunk(int x, int y, int z) const;
  Chunk* TryGetChunk(eng::Vec3 p) const { return TryGetChunk(eng::FloorToCell(p)); }
  Chunk* TryGetChunk(eng::Vec3i p) const { return TryGetChunk(p.x, p.y, p.z); }
  CloudsChunk* TryGetCloudsChunk(int x, int y, int z) const;
  CloudsChunk* TryGetCloudsChunk(eng::Vec3 p) const { return TryGetCloudsChunk(eng::FloorToCell(p)); }
  CloudsChunk* TryGetCloudsChunk(eng::Vec3i p) const { return TryGetCloudsChunk(p.x, p.y, p.z); }
  bool ChunkExists(int x, int y, int z) const { return TryGetChunk(x, y, z) != nullptr; }
  bool ChunkExists(eng::Vec3 p) const { return TryGetChunk(p) != nullptr; }
  bool ChunkExists(eng::Vec3i p) const { return TryGetChunk(p) != nullptr; }

  // --- Generation and streaming ---
  void GenerateWorldAroundPlayer();
  eng::Routine WaitForWorldLoad();
  // New noise: a whole-number scale in [32, 127] and an offset inside a sphere of scale^2.
  void ReseedNoise();
  // The streaming step of one frame (Update).
  void StreamStep();
  // Visibility radius: the length of playerFOV.
  float VisibilityRadius() const;
  // The player's transform, looked up again while there is none.
  eng::Transform* PlayerTransform();

  // --- Falling blocks and particles (world cells) ---
  eng::GameObject* InsertGravityBlockAt(int x, int y, int z, int32_t block);
  eng::GameObject* InsertGravityBlockAt(eng::Vec3i c, int32_t block) { return InsertGravityBlockAt(c.x, c.y, c.z, block); }
  eng::GameObject* InsertBlockParticlesAt(int x, int y, int z, int32_t block);
  eng::GameObject* InsertBlockParticlesAt(eng::Vec3 p, int32_t block) { return InsertBlockParticlesAt(eng::FloorToCell(p), block); }
  eng::GameObject* InsertBlockParticlesAt(eng::Vec3i c, int32_t block) { return InsertBlockParticlesAt(c.x, c.y, c.z, block); }

  // --- A chunk's pipeline: cell edited -> rebuild requested -> mesh -> collider ---
  // (world_pipeline.cpp). A new mesh's collider surface (its ChunkSurfaceHash): when it equals
  // the one the collider holds, nothing is built (a refresh that only turns grass into dirt keeps
  // its collider); otherwise the collider is merged and built at the end of this frame when
  // physics can reach the chunk, else queued for a later frame (from the mesh as it is then).
  void ColliderShapeChanged(Chunk* chunk, uint64_t surfaceHash);
  // Builds queued colliders, nearest first, within the frame budget; returns how many.
  int BuildQueuedColliders(bool all = false);
  size_t pendingColliders() const { return colliderQueue_.size(); }
  // Collider builds of the current frame: at once (reachable chunks) and from the queue.
  struct FrameStats {
    int collidersNow = 0, collidersQueued = 0;
  };
  const FrameStats& frameStats() const { return stats_; }
  // A cell edit asks for a mesh rebuild: at once when the chunk is within reach or this frame's
  // budget allows, else queued (several edits of one chunk then share one rebuild).
  void RequestRebuild(Chunk* chunk);
  size_t pendingRebuilds() const { return rebuildQueue_.size(); }
  // Rebuilds queued chunks, nearest first, within the frame budget (all of them when `all`).
  int ProcessRebuildQueue(bool all = false);
  // Whether deferrable work on this chunk may run in the current frame.
  bool RebuildNow(const Chunk* chunk);
  // Kinds of deferrable world work, each with a nominal cost used instead of the measured one
  // when the engine runs on a fixed-step clock (so headless runs do not depend on machine load).
  enum class Work { Generate, Rebuild, Scan, Collider };
  // Records world work done in the current frame (milliseconds of CPU time) and returns the
  // cost charged to the frame's budget.
  float AddFrameWork(Work kind, float measuredMs);
  float frameWorkMs();
  // How many pieces of world work of each kind have been done since the world started (counters
  // for benchmarks: per-distance work shows in their differences).
  uint64_t workCount(Work kind) const { return workCount_[int(kind)]; }
  // For each World.materials index, the first index holding the same material object.
  const std::vector<int32_t>& MaterialIdentity();

  // A chunk's cells changed: an edit makes it kept; a change by the grass rule counts only for a
  // chunk already kept.
  void NoteCellsChanged(Chunk& chunk, bool byRule);

  // Registers chunks made outside the streaming code (tests, tools).
  void RegisterChunk(Chunk* chunk);
  void RegisterCloudsChunk(CloudsChunk* chunk);

  // Registry positions of the chunk pairs that are not trimmed (shown, or hidden only a short
  // while), ascending: what the per-frame work visits. Trimmed pairs come back through the
  // column index when the player nears them.
  const std::vector<int>& liveChunks() const { return live_; }
  // A trimmed chunk that was restored outside the streaming step (an edit) is live again.
  void MarkLive(int position);

 private:
  Chunk* CreateChunkAt(int cx, int cz, bool generateNow);
  CloudsChunk* CreateCloudsChunkAt(int cx, int cz, bool generateNow);
  float ColliderDistance(const Chunk* c) const;

  // The running engine's current world (a new engine has none; see run_field.h).
  struct RunSlot {
    World* current = nullptr;
  };
  static inline eng::RunField<&RunSlot::current> s_current;
  static WellKnownBlocks s_ids;

  // The trimming rule of StreamStep for the pair at registry position i, hidden at distance d.
  void TrimIfIdle(int i, Chunk* c, CloudsChunk* partner, float d, float R);

  CatalogueIndex index_;
  ChunkColumnIndex chunkIndex_, cloudsIndex_;
  std::vector<int> live_;          // ascending registry positions of pairs not trimmed
  std::vector<uint8_t> isLive_;    // by registry position
  std::vector<int> visit_;         // scratch of StreamStep
  std::vector<eng::Ref<Chunk>> colliderQueue_;
  std::vector<eng::Ref<Chunk>> nearColliders_;
  std::vector<eng::Ref<Chunk>> rebuildQueue_;
  std::vector<int32_t> materialIdentity_;
  float frameWorkMs_ = 0.f;  // world work of frame workFrame_
  uint64_t workCount_[4] = {};  // by Work
  int workFrame_ = -1;
  int framesSinceCollider_ = 0;
  float lastColliderMs_ = 0.4f;
  FrameStats stats_;
  std::vector<eng::Material*> identityOf_;
};
