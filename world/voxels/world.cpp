// World: catalogue set-up, registries and look-ups, start-up generation, the load wait, the
// per-frame streaming step with trimming, falling blocks and particles. The chunk pipeline
// (rebuilds, colliders, the frame's work budget) is in world_pipeline.cpp.
#include "world/voxels/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "assets/textures/block_atlas.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "world/voxels/block_particles.h"
#include "world/voxels/chunk.h"
#include "world/voxels/clouds_chunk.h"
#include "world/voxels/gravity_block.h"

// Keeps a grid of terrain chunks, each paired with a cloud chunk by equal position in two
// registries, and streams them around the player. The catalogue supplies block definitions and
// materials, and start-up generates a first square of columns synchronously. After that, each
// frame shows, hides, restores, trims and refreshes chunks by distance, creates missing columns,
// then hands over to the rebuild queue and the collider queue. A sorted list of live positions,
// backed by a flag per position, lets the frame step pass over trimmed pairs that are far away.
// Registry positions tie chunks, clouds, column indexes and live flags together, so entries must
// keep their slots.
WellKnownBlocks World::s_ids{};

void World::Awake() { InitWorld(); }

void World::Start() {
  InitWorld();
  GenerateWorldAroundPlayer();
  StartRoutine(WaitForWorldLoad());
}

// Statistics are cleared first so they cover one frame. Streaming precedes the two queues, so work
// it queues can be picked up in the same frame.
void World::Update() {
  stats_ = {};
  StreamStep();
  ProcessRebuildQueue();
  BuildQueuedColliders();
}

// Another world may have become current, or taken over a chunk, since this one was set up; the
// comparisons with this leave such links untouched and cut those that would dangle.
void World::OnDestroy() {
  if (s_current == this) s_current = nullptr;
  for (auto& c : chunkMap)
    if (Chunk* ch = c.get(); ch && ch->world_ == this) ch->world_ = nullptr;
  for (auto& c : cloudsChunkMap)
    if (CloudsChunk* ch = c.get(); ch && ch->world_ == this) ch->world_ = nullptr;
}

// Materials are pushed in catalogue order, one per description, so an index into the catalogue's
// list is also an index into materials. An unknown atlas is logged and its material is still made,
// with a null texture, which keeps later indexes in place.
void World::LoadCatalogue(const BlockCatalogue& catalogue) {
  blockDefs = catalogue.blockDefs;
  materials.clear();
  // One texture per atlas, shared by the materials that sample it.
  std::vector<std::pair<std::string, eng::TexturePtr>> atlases;
  for (const MaterialDesc& d : catalogue.materials) {
    eng::TexturePtr tex;
    for (auto& [name, t] : atlases)
      if (name == d.atlas) tex = t;
    if (!tex) {
      tex = assets::MakeAtlasByName(d.atlas);
      if (!tex) eng::Log::Error("Block material '" + d.name + "': unknown atlas '" + d.atlas + "'");
      atlases.push_back({d.atlas, tex});
    }
    eng::ShaderKind kind = d.mode == MaterialMode::Cutout        ? eng::ShaderKind::LitCutout
                           : d.mode == MaterialMode::Transparent ? eng::ShaderKind::LitTranslucent
                                                                 : eng::ShaderKind::Lit;
    auto m = eng::Material::Create(kind, tex);
    m->name = d.name;
    materials.push_back(m);
  }
  InitWorld();
}

// Runs from several entry points and can be repeated: it rebuilds the index from blockDefs and
// makes the latest caller the current world. It must run again whenever blockDefs is replaced, or
// name look-ups would use the old table.
void World::InitWorld() {
  s_current = this;
  index_.Rebuild(blockDefs);
  // The scene-wide copies keep a value the catalogue lacks, as each world's own do.
  ApplyWellKnown(index_.defIndexes, s_ids);
  if (!blockDefs.empty() && blockDefs[0].name != "Air")
    eng::Log::Error("Block catalogue: entry 0 is '" + blockDefs[0].name + "', not \"Air\"; empty cells will draw as it");
}

int32_t World::FindBlockDefByName(const std::string& name) const { return index_.Find(name); }

// Columns span the full height, so y plays no part in the look-up. The result is null when no
// column covers x and z, and also when the registered chunk no longer exists.
Chunk* World::TryGetChunk(int x, int y, int z) const {
  const int pos = chunkIndex_.Find(x, z, chunkSize);
  return pos < 0 ? nullptr : chunkMap[pos].get();
}

CloudsChunk* World::TryGetCloudsChunk(int x, int y, int z) const {
  const int pos = cloudsIndex_.Find(x, z, chunkSize);
  return pos < 0 ? nullptr : cloudsChunkMap[pos].get();
}

// The position is read before the push, so it equals the slot the chunk is about to occupy; the
// column index and live flags refer to it by that number.
void World::RegisterChunk(Chunk* chunk) {
  const int pos = static_cast<int>(chunkMap.size());
  chunkIndex_.Add(pos, chunk->transform().position());
  chunkMap.push_back(chunk);
  chunk->registryPosition_ = pos;
  chunk->world_ = this;
  MarkLive(pos);
}

// Terrain and cloud chunks are paired by equal position, so each column must register both in the
// same order. Marking the shared position live a second time changes nothing.
void World::RegisterCloudsChunk(CloudsChunk* chunk) {
  const int pos = static_cast<int>(cloudsChunkMap.size());
  cloudsIndex_.Add(pos, chunk->transform().position());
  cloudsChunkMap.push_back(chunk);
  chunk->world_ = this;
  MarkLive(pos);
}

// A change not made by a rule marks the chunk as kept for good. Changes made by a rule are
// reported only once the chunk is already kept.
void World::NoteCellsChanged(Chunk& chunk, bool byRule) {
  if (!byRule) chunk.kept = true;
  if (chunk.kept && cellsChanged) cellsChanged(chunk);
}

// Keeps live_ ascending and free of duplicates, which the binary searches rely on. Appending
// covers the usual new chunk; a restored one is inserted in place, so marking 3 in {0, 2, 5} gives
// {0, 2, 3, 5}.
void World::MarkLive(int position) {
  if (position < 0) return;
  if (size_t(position) >= isLive_.size()) isLive_.resize(size_t(position) + 1, 0);
  if (isLive_[position]) return;
  isLive_[position] = 1;
  if (live_.empty() || live_.back() < position)
    live_.push_back(position);
  else
    live_.insert(std::lower_bound(live_.begin(), live_.end(), position), position);
}

void World::TrimIfIdle(int i, Chunk* c, CloudsChunk* partner, float d, float R) {
  if (c->gameObject()->activeSelf() || c->RoutinesRunning > 0) return;
  // Only chunks on the grid: the column index finds those again from the player's square.
  const eng::Vec3 o = c->transform().position();
  if (chunkSize.x <= 0 || chunkSize.z <= 0 || std::fmod(o.x, float(chunkSize.x)) != 0.f ||
      std::fmod(o.z, float(chunkSize.z)) != 0.f)
    return;
  // Either condition is enough to go on: hidden for long enough, or farther than trimBeyondRadii
  // times R. With a factor of 2 and R of 100, a chunk at 250 does not wait for the time.
  if (eng::Time::time() - c->hiddenAt() < trimAfterSeconds && d <= trimBeyondRadii * R) return;
  if (!c->Trim()) return;
  // If the cloud partner is still shown or refuses, the pair stays live and a later visit tries
  // again.
  if (partner && (partner->gameObject()->activeSelf() || !partner->Trim())) return;
  isLive_[i] = 0;
  // The caller loops over visit_, a copy, so erasing from live_ here does not disturb that loop.
  live_.erase(std::lower_bound(live_.begin(), live_.end(), i));
}

// The length of playerFOV as a vector: (3, 4, 12) gives 13. It is compared with a horizontal
// distance, and is at least as large as any single component.
float World::VisibilityRadius() const {
  return std::sqrt(float(playerFOV.x) * playerFOV.x + float(playerFOV.y) * playerFOV.y +
                   float(playerFOV.z) * playerFOV.z);
}

// Tries the remembered object, then the gameManagerPlayer callback, then the "Player" tag, and
// remembers what it finds. Returns null when all three fail, which callers must handle.
eng::Transform* World::PlayerTransform() {
  if (eng::GameObject* p = player.get()) return &p->transform();
  eng::Transform* t = gameManagerPlayer ? gameManagerPlayer() : nullptr;
  if (!t)
    if (eng::GameObject* g = eng::FindWithTag("Player")) t = &g->transform();
  if (t) player = t->gameObject();
  return t;
}

// The scale is drawn first because it also sets the reach of the offset: a scale of 64 allows an
// offset up to 4096 long. Chunks generated before and after a reseed do not share one noise field.
void World::ReseedNoise() {
  noiseScale = static_cast<float>(eng::Random::Range(32, 128));
  noiseOffset = eng::Random::InsideUnitSphere() * noiseScale * noiseScale;
}

Chunk* World::CreateChunkAt(int cx, int cz, bool generateNow) {
  eng::GameObject* g = eng::Instantiate(chunkTemplate, eng::Vec3(float(cx), 0.f, float(cz)), eng::Identity(),
                                        &transform());
  Chunk* c = g ? g->GetComponent<Chunk>() : nullptr;
  if (!c) {
    eng::Log::Error("World: the chunk template made no Chunk");
    if (g) eng::Destroy(g);
    return nullptr;
  }
  // Set here because generation below may run before RegisterChunk would set it. During that
  // generation the chunk is not yet found by TryGetChunk.
  c->world_ = this;
  if (generateNow) c->GenerateChunkSync();
  RegisterChunk(c);
  return c;
}

CloudsChunk* World::CreateCloudsChunkAt(int cx, int cz, bool generateNow) {
  eng::GameObject* g = eng::Instantiate(cloudsChunkTemplate, eng::Vec3(float(cx), float(cloudsHeight), float(cz)),
                                        eng::Identity(), &transform());
  CloudsChunk* c = g ? g->GetComponent<CloudsChunk>() : nullptr;
  if (!c) {
    eng::Log::Error("World: the cloud chunk template made no CloudsChunk");
    if (g) eng::Destroy(g);
    return nullptr;
  }
  c->world_ = this;
  if (generateNow) c->GenerateChunkSync();
  RegisterCloudsChunk(c);
  return c;
}

void World::GenerateWorldAroundPlayer() {
  InitWorld();
  eng::Transform* p = PlayerTransform();
  const eng::Vec3 centre = p ? p->position() : transform().position();
  // Reseeding comes before the first chunk is made, so the whole square is generated from one
  // scale and offset.
  if (randomNoise) ReseedNoise();
  if (chunkSize.x <= 0 || chunkSize.z <= 0) {
    eng::Log::Error("World: chunkSize must be positive on x and z");
    return;
  }
  const float m = float(initialFOVMultiplier);
  for (float gx = centre.x - m * playerFOV.x; gx < centre.x + m * playerFOV.x; gx += chunkSize.x)
    for (float gz = centre.z - m * playerFOV.y; gz < centre.z + m * playerFOV.y; gz += chunkSize.z) {
      // Flooring, unlike truncation, keeps negative columns apart. With size 16 and gx running
      // from -40 up to 40, the steps -40, -24, -8, 8, 24 give columns -48, -32, -16, 0, 16.
      // playerFOV.y serves as the extent along world z.
      const int cx = chunkSize.x * eng::FloorToInt(gx / chunkSize.x);
      const int cz = chunkSize.z * eng::FloorToInt(gz / chunkSize.z);
      if (!TryGetChunk(cx, 0, cz)) CreateChunkAt(cx, cz, true);
      if (!TryGetCloudsChunk(cx, 0, cz)) CreateCloudsChunkAt(cx, cz, true);
    }
}

eng::Routine World::WaitForWorldLoad() {
  co_await eng::NextFrame();
  eng::Log::Info("<b>World Spawning:</b> Waiting for " + std::to_string(chunkMap.size()) + " terrain chunks and " +
                 std::to_string(cloudsChunkMap.size()) + " cloud chunks to generate...");
  for (;;) {
    bool allLoaded = true;
    for (auto& c : chunkMap)
      if (Chunk* ch = c.get(); ch && ch->RoutinesRunning > 0) {
        allLoaded = false;
        break;
      }
    if (allLoaded)
      for (auto& c : cloudsChunkMap)
        if (CloudsChunk* ch = c.get(); ch && ch->RoutinesRunning > 0) {
          allLoaded = false;
          break;
        }
    // The wait comes before the exit test, so one more frame passes after the scan that found no
    // routine running.
    co_await eng::NextFrame();
    if (allLoaded) break;
  }
  eng::Log::Info(
      "<color=cyan><b>[WORLD GENERATOR]</b></color> <color=green><b>World Creation (initial/randomize) "
      "Completed!</b></color>");
}

void World::StreamStep() {
  // A randomize request takes the whole step: terrain is regenerated from the new noise, and
  // streaming resumes next frame.
  if (randomize) {
    ReseedNoise();
    for (auto& ref : chunkMap)
      if (Chunk* c = ref.get()) {
        if (c->gameObject()->activeInHierarchy())
          c->StartRoutine(c->GenerateChunk());
        else
          c->regenerateWhenShown = true;  // a hidden chunk's routines cannot run: catch up when shown
      }
    randomize = false;
    return;
  }
  eng::Transform* pt = PlayerTransform();
  if (!pt) return;  // streaming follows the player; without one there is nothing to follow
  const eng::Vec3 p = pt->position();
  t_chunckUpdateTime += eng::Time::deltaTime();
  const float t = t_chunckUpdateTime;
  const float R = VisibilityRadius();
  // The pairs to visit, in registry order: every live pair, and trimmed ones within R (found
  // through the column index, so the cost follows what is near, not what was ever made).
  visit_ = live_;
  // Skipped while nothing is trimmed, since live_ then covers the registry. With p.x at 100, R of
  // 20 and size 16, the scan tries x columns 80, 96 and 112.
  if (chunkSize.x > 0 && chunkSize.z > 0 && live_.size() < chunkMap.size()) {
    const size_t before = visit_.size();
    const int x0 = chunkSize.x * eng::FloorToInt((p.x - R) / chunkSize.x);
    const int z0 = chunkSize.z * eng::FloorToInt((p.z - R) / chunkSize.z);
    for (int ox = x0; float(ox) <= p.x + R; ox += chunkSize.x)
      for (int oz = z0; float(oz) <= p.z + R; oz += chunkSize.z)
        if (const int pos = chunkIndex_.Find(ox, oz, chunkSize);
            pos >= 0 && (size_t(pos) >= isLive_.size() || !isLive_[pos]))
          visit_.push_back(pos);
    if (visit_.size() > before) {
      std::sort(visit_.begin(), visit_.end());
      visit_.erase(std::unique(visit_.begin(), visit_.end()), visit_.end());
    }
  }
  for (const int vi : visit_) {
    const size_t i = size_t(vi);
    Chunk* c = i < chunkMap.size() ? chunkMap[i].get() : nullptr;
    if (!c) continue;
    CloudsChunk* partner = i < cloudsChunkMap.size() ? cloudsChunkMap[i].get() : nullptr;
    const eng::Vec3 o = c->transform().position();
    const float dx = p.x - o.x, dz = p.z - o.z;
    // Measured on the ground plane to the chunk's corner, not its centre; height is ignored.
    const float d = std::sqrt(dx * dx + dz * dz);
    const bool near = d <= R;
    if (near) {
      // One trimmed half is enough to restore both, and this happens before activation so neither
      // is switched on while trimmed.
      if (c->trimmed() || (partner && partner->trimmed())) {
        c->Restore();
        if (partner) partner->Restore();
        MarkLive(vi);
      }
      if (!c->gameObject()->activeSelf()) c->gameObject()->SetActive(true);
      if (partner && !partner->gameObject()->activeSelf()) partner->gameObject()->SetActive(true);
    } else if (!dontHideFarChunks && c->RoutinesRunning <= 0) {
      // Reached only with no routine running, because hiding the chunk would stop one midway. A
      // chunk far enough out can be trimmed in the same visit that hides it.
      if (c->gameObject()->activeSelf()) c->gameObject()->SetActive(false);
      if (partner && partner->gameObject()->activeSelf()) partner->gameObject()->SetActive(false);
      if (size_t(vi) < isLive_.size() && isLive_[vi]) TrimIfIdle(vi, c, partner, d, R);
    }
    // A chunk whose collider is not built yet waits for a later period: blocks it released
    // would fall through it.
    if (near && t >= chunckUpdateTime && c->RoutinesRunning == 0 && c->gameObject()->activeInHierarchy() &&
        c->started() && !c->colliderPending())
      c->StartRoutine(c->RefreshMap());
  }
  if (t >= chunckUpdateTime) {
    // Unlike the loop above, this does not test RoutinesRunning, so the chunk under the player is
    // refreshed even while another routine of its own is active.
    if (Chunk* c = TryGetChunk(eng::FloorToCell(p));
        c && c->gameObject()->activeInHierarchy() && c->started() && !c->colliderPending())
      c->StartRoutine(c->RefreshMap());
    t_chunckUpdateTime = 0.f;
  }
  if (chunkSize.x <= 0 || chunkSize.z <= 0) return;
  // New columns are added after the visit loop, so they are first visited next frame. They are
  // made without synchronous generation, unlike the start-up square.
  for (float gx = p.x - playerFOV.x; gx < p.x + playerFOV.x; gx += chunkSize.x)
    for (float gz = p.z - playerFOV.y; gz < p.z + playerFOV.y; gz += chunkSize.z) {
      const int cellX = eng::FloorToInt(gx), cellZ = eng::FloorToInt(gz);
      const int cx = chunkSize.x * eng::FloorToInt(gx / chunkSize.x);
      const int cz = chunkSize.z * eng::FloorToInt(gz / chunkSize.z);
      if (!TryGetChunk(cellX, 0, cellZ)) CreateChunkAt(cx, cz, false);
      if (!TryGetCloudsChunk(cellX, 0, cellZ)) CreateCloudsChunkAt(cx, cz, false);
    }
}

// Maps each material index to the first index holding the same material, so a table {A, B, A}
// yields {0, 1, 0}. The returned reference is to a member that a later call may rewrite.
const std::vector<int32_t>& World::MaterialIdentity() {
  // Recomputed when the table changed (it only grows, by picked materials, or is replaced).
  bool same = identityOf_.size() == materials.size();
  for (size_t i = 0; same && i < materials.size(); ++i) same = identityOf_[i] == materials[i].get();
  if (!same) {
    identityOf_.resize(materials.size());
    materialIdentity_.resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
      identityOf_[i] = materials[i].get();
      materialIdentity_[i] = int32_t(i);
      for (size_t j = 0; j < i; ++j)
        if (materials[j] == materials[i]) {
          materialIdentity_[i] = int32_t(j);
          break;
        }
    }
  }
  return materialIdentity_;
}

eng::GameObject* World::InsertGravityBlockAt(int x, int y, int z, int32_t block) {
  eng::GameObject* g = eng::Instantiate(gravityBlockTemplate, eng::Vec3(x + 0.5f, y + 0.5f, z + 0.5f), eng::Identity());
  if (!g) return nullptr;
  if (GravityBlock* gb = g->GetComponent<GravityBlock>()) gb->Setup(block);
  return g;
}

eng::GameObject* World::InsertBlockParticlesAt(int x, int y, int z, int32_t block) {
  eng::GameObject* g = eng::Instantiate(particlesTemplate, eng::Vec3(x + 0.5f, y + 0.5f, z + 0.5f), eng::Identity());
  if (!g) return nullptr;
  // The range check guards the table look-up; a block outside it gets a lifetime of 3.
  const float life = block >= 0 && block < int32_t(blockDefs.size()) ? blockDefs[block].timeToDestroyParticles : 3.f;
  if (BlockParticles* bp = g->GetComponent<BlockParticles>()) bp->Setup(block, life);
  return g;
}
