// WorldKeeper: load and apply a kept world, track changed chunks, hand flushes to the writer,
// log their completion, the run report's "world" section.
#include "world/store/world_keeper.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/report.h"
#include "platform/core/time.h"
#include "world/voxels/chunk.h"
#include "world/store/chunk_blob.h"
#include "world/voxels/world.h"

using namespace eng;

// Reads the stored rows into memory once, serves them to the World through three callbacks and
// sends fresh copies back through the writer. Load opens the database, restores the settings or
// starts a new record, installs the callbacks and passes the database to the writer. From then on
// Generated and Changed collect chunks in dirty_, Update decides when Flush snapshots them
// together with record_, and PollCompleted logs what came of it. Close makes the last flush,
// unhooks the callbacks and ends the writer. A null writer_ means nothing is being kept, and the
// methods that flush return at once.
bool WorldKeeper::Load(const std::string& path) {
  path_ = path;
  World* w = world.get();
  auto db = std::make_unique<worldstore::WorldDb>();
  const auto t0 = std::chrono::steady_clock::now();
  const worldstore::OpenOutcome opened = db->Open(path);
  if (!opened.ok()) {
    notice_ = opened.status == worldstore::OpenStatus::Newer
                  ? "Your saved world is from a newer version of the game: it is kept, and this world will not be saved."
                  : "Your world cannot be saved this time: " + opened.message;
    Log::Error("World: " + opened.message);
    noticePending_ = true;
    return false;
  }
  if (opened.status == worldstore::OpenStatus::MovedAside) {
    notice_ = "Your saved world was damaged: it is kept aside as world.db.damaged and a new world begins.";
    Log::Error("World: " + opened.message);
    noticePending_ = true;
  }
  worldstore::WorldRecord kept;
  const bool found = db->ReadWorld(kept);
  // The chunk size must match because the blobs are decoded against w->chunkSize; a noise scale
  // still at its default of 0 is refused too.
  const bool fits = found && w && kept.chunkSize == w->chunkSize && kept.noiseScale > 0.f;
  if (found && !fits) Log::Warning("World: the kept world does not fit this game's chunks; a new world begins");
  if (fits) {
    std::vector<worldstore::ChunkRecord> rows;
    if (!db->ReadChunks(rows)) Log::Error("World: some kept chunks could not be read: " + path);
    // Flush numbers go on from the highest one in the world row or a chunk row: with the world at
    // 12 and chunks up to 11, this run's first flush is 13.
    int64_t newest = kept.flushSeq;
    for (worldstore::ChunkRecord& r : rows) {
      newest = std::max(newest, r.seq);
      // Edits from earlier runs count as well, so changedChunks() covers the whole life of the
      // world.
      if (r.changed) changedKeys_.insert(Key(r.x, r.z));
      kept_[Key(r.x, r.z)] = {std::move(r.blob), r.changed};
    }
    seq_ = newest;
    record_ = kept;
    continued_ = true;
    recordWritten_ = true;
    // The terrain as it was made: the same noise, no re-seed.
    w->randomNoise = false;
    w->noiseScale = kept.noiseScale;
    w->noiseOffset = kept.noiseOffset;
    w->fractalLevel = kept.fractalLevel;
    w->heightMultiplier = kept.heightMultiplier;
    w->usePositionAsOffset = kept.usePositionAsOffset;
    // A row written before the pose or the time was known has hasPose false or a time of -1; the
    // scene then keeps its own.
    if (kept.hasPose && applyPose) applyPose({kept.position, kept.yaw, kept.pitch});
    if (kept.timeOfDay >= 0.f && applyTimeOfDay) applyTimeOfDay(kept.timeOfDay);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("World: continuing the kept world (seed " + std::to_string(kept.seed) + ", " +
              std::to_string(kept_.size()) + " chunks kept, " + std::to_string(changedKeys_.size()) +
              " of them changed, read in " + std::to_string(int(std::lround(ms))) + " ms)");
  } else {
    // A new world: nothing of an older one may mix into it.
    std::string err;
    if (found && !db->Clear(&err)) Log::Error("World: cannot clear the old world: " + err);
    record_ = {};
    record_.seed = Random::CurrentSeed();
    Log::Info("World: a new world (seed " + std::to_string(record_.seed) + ")");
  }
  if (w) {
    w->keptCells = [this](Chunk& c) { return TakeKept(c); };
    w->chunkGenerated = [this](Chunk& c) { Generated(c); };
    w->cellsChanged = [this](Chunk& c) { Changed(c); };
  }
  // The database belongs to the writer and its thread from here on, so the reads and the Clear
  // above have to come first.
  writer_ = std::make_unique<worldstore::WorldWriter>(std::move(db));
  keptRun_ = true;
  // Starts the poseInterval count at load; left at 0, a pose write could look overdue on the first
  // frame.
  lastHandOver_ = Time::unscaledTime();
  Ref<WorldKeeper> self(this);
  reportSection_ = Report::AddSection("world", [self]() -> Json {
    WorldKeeper* k = self.get();
    if (!k) return nullptr;
    const double age = k->lastFlushAge();
    return Json{{"seed", k->seed()},
                {"changed_chunks", k->changedChunks()},
                {"saved_chunks", k->savedChunks()},
                {"last_flush_age_s", age < 0 ? Json(nullptr) : Json(age)},
                {"db_bytes", k->dbBytes()},
                {"kept", k->keptThisRun()},
                {"failed_writes", k->failedWrites()},
                {"continued", k->continued()}};
  });
  return continued_;
}

bool WorldKeeper::TakeKept(Chunk& c) {
  const Vec3i o = c.origin();
  auto it = kept_.find(Key(o.x, o.z));
  if (it == kept_.end()) return false;
  std::string why;
  World* w = world.get();
  std::vector<std::string> names;
  if (!w || !worldstore::DecodeChunkBlob(it->second.blob, w->chunkSize, c.cells, &why, &names)) {
    Log::Error("World: the kept chunk at " + std::to_string(o.x) + "," + std::to_string(o.z) +
               " cannot be read (" + why + "); it is made anew");
    // With the row gone, a later request for this origin answers false at once and the chunk is
    // generated.
    kept_.erase(it);
    return false;
  }
  // Back from names to this run's World.materials indexes (a picked material joins the table as
  // it does when picked); an override whose material is gone is dropped.
  std::vector<int32_t> index(names.size(), -1);
  for (size_t i = 0; i < names.size(); ++i) index[i] = MaterialIndex(names[i]);
  // An override still holds a position in names here. With names {a, b} and index {4, 7}, a cell
  // holding 1 becomes 7. erase already returns the next entry, so the iterator is advanced by hand
  // only when the entry stays. This o hides the origin above.
  for (auto o = c.cells.materialOverrides.begin(); o != c.cells.materialOverrides.end();) {
    const int32_t m = index[size_t(o->second)];
    if (m < 0) {
      Log::Warning("World: a kept block's material '" + names[size_t(o->second)] + "' is not known; it keeps its own");
      o = c.cells.materialOverrides.erase(o);
    } else {
      o->second = m;
      ++o;
    }
  }
  // Flush reads this flag back as the snapshot's `changed`, so a chunk edited in an earlier run
  // keeps its mark when it is written again.
  c.kept = it->second.changed;
  return true;
}

int32_t WorldKeeper::MaterialIndex(const std::string& name) {
  World* w = world.get();
  if (!w || name.empty()) return -1;
  // The table is searched first so that a material already in it is not added twice. New ones go
  // at the end, which leaves the indexes held by other chunks valid.
  for (size_t i = 0; i < w->materials.size(); ++i)
    if (w->materials[i] && w->materials[i]->name == name) return int32_t(i);
  if (!findMaterial) return -1;
  eng::MaterialPtr m = findMaterial(name);
  if (!m) return -1;
  w->materials.push_back(m);
  return int32_t(w->materials.size() - 1);
}

void WorldKeeper::Generated(Chunk& c) {
  if (!writer_) return;
  // Must be tested before the insert: the clock starts when the set stops being empty and later
  // entries do not push it back. With a delay of 0.5, chunks added at 10.0 and 10.4 are both due
  // at 10.5.
  if (dirty_.empty()) dirtySince_ = Time::unscaledTime();
  const Vec3i o = c.origin();
  dirty_[Key(o.x, o.z)] = Ref<Chunk>(&c);
}

void WorldKeeper::Changed(Chunk& c) {
  if (!writer_) return;
  const Vec3i o = c.origin();
  const int64_t key = Key(o.x, o.z);
  // This is what sets an edit apart from Generated, which queues the chunk without counting it as
  // changed.
  changedKeys_.insert(key);
  if (dirty_.empty()) dirtySince_ = Time::unscaledTime();
  dirty_[key] = Ref<Chunk>(&c);
}

// Refreshes record_ in place. Whatever cannot be read now (no world, no player, time unknown)
// keeps its last value, so a late flush does not wipe a good pose. The seed is left as Load set
// it.
void WorldKeeper::FillRecord() {
  if (World* w = world.get()) {
    record_.noiseScale = w->noiseScale;
    record_.noiseOffset = w->noiseOffset;
    record_.fractalLevel = w->fractalLevel;
    record_.heightMultiplier = w->heightMultiplier;
    record_.usePositionAsOffset = w->usePositionAsOffset;
    record_.chunkSize = w->chunkSize;
  }
  Pose p;
  if (readPose && readPose(p)) {
    record_.hasPose = true;
    record_.position = p.position;
    record_.yaw = p.yaw;
    record_.pitch = p.pitch;
  }
  if (readTimeOfDay) {
    const float t = readTimeOfDay();
    if (t >= 0.f) record_.timeOfDay = t;
  }
}

void WorldKeeper::Flush() {
  if (!writer_) return;
  World* w = world.get();
  // Nothing to keep before the world has made its terrain (its noise is chosen at its start).
  if (!w || !w->started()) return;
  worldstore::FlushJob job;
  job.chunks.reserve(dirty_.size());
  for (auto& [key, ref] : dirty_) {
    Chunk* c = ref.get();
    if (!c) continue;
    worldstore::ChunkSnapshot s;
    const Vec3i o = c->origin();
    s.x = o.x, s.z = o.z;
    s.size = c->cells.size;
    // A buffer recycled from a committed flush, empty but with its capacity kept, which saves an
    // allocation per chunk. The cells are copied so the game can go on changing them while the
    // writer encodes.
    s.cells = writer_->TakeBuffer();
    c->cells.CopyCells(s.cells);
    // Overrides by material name: the name's position in this chunk's own list.
    for (const auto& [cell, mat] : c->cells.materialOverrides) {
      // An index outside the table or an empty slot is stored as an empty name, which
      // MaterialIndex answers with -1 at the next load, dropping the override. Cells using
      // materials 7, 3 and 7, met in that order, get positions 0, 1 and 0.
      const bool known = mat >= 0 && size_t(mat) < w->materials.size() && w->materials[size_t(mat)];
      const std::string name = known ? w->materials[size_t(mat)]->name : std::string();
      auto at = std::find(s.materials.begin(), s.materials.end(), name);
      if (at == s.materials.end()) at = s.materials.insert(s.materials.end(), name);
      s.overrides[cell] = int32_t(at - s.materials.begin());
    }
    s.changed = c->kept;
    job.chunks.push_back(std::move(s));
  }
  dirty_.clear();
  dirtySince_ = -1;
  FillRecord();
  // An empty chunk list is still submitted: that is how the pose and the time get written on their
  // own.
  job.seq = ++seq_;
  job.world = record_;
  job.world.flushSeq = job.seq;
  recordWritten_ = true;
  lastHandOver_ = Time::unscaledTime();
  writer_->Submit(std::move(job));
}

// Even when Flush has nothing to hand over, the wait covers jobs submitted earlier. Completions
// are polled here because Close destroys the writer right afterwards.
bool WorldKeeper::FlushAndWait(double seconds) {
  if (!writer_) return false;
  Flush();
  const bool ok = writer_->WaitIdle(seconds);
  PollCompleted();
  if (!ok) {
    const auto st = writer_->status();
    Log::Error("World: the last changes are not on disk (" + st.lastError + "); the last good world is kept");
  }
  return ok;
}

void WorldKeeper::PollCompleted() {
  if (!writer_) return;
  // The writer may merge several hand-overs into one commit, which then gives a single line under
  // the newest number.
  for (const worldstore::FlushDone& d : writer_->TakeCompleted()) {
    lastCommit_ = Time::unscaledTime();
    std::string line = "World flush " + std::to_string(d.seq) + " completed: " + std::to_string(d.chunks.size()) +
                       " chunks";
    for (const auto& c : d.chunks) {
      // The longest entry is 33 characters (two 11-character numbers, 8 hex digits, 3 separators),
      // so 48 is enough.
      char buf[48];
      std::snprintf(buf, sizeof buf, " %d,%d:%08x", c.x, c.z, c.checksum);
      line += buf;
    }
    Log::Info(line);
    if (reportedFailure_) {
      Log::Info("World: writing works again");
      reportedFailure_ = false;
    }
  }
  const auto st = writer_->status();
  // A failure is logged once, not at every retry; the flag is cleared above when a flush
  // completes.
  if (st.failing && !reportedFailure_) {
    reportedFailure_ = true;
    Log::Error(std::string("World: cannot write ") + path_ + (st.diskFull ? " (the disk is full)" : "") + ": " +
               st.lastError + "; the game goes on, the last good world stays on disk, and writing is tried again");
  }
}

int WorldKeeper::failedWrites() {
  // The last value is cached so that the report can still answer after Close has destroyed the
  // writer.
  if (writer_) failedWrites_ = writer_->status().failures;
  return failedWrites_;
}

int64_t WorldKeeper::savedChunks() {
  if (writer_) savedChunks_ = writer_->status().savedChunks;
  return savedChunks_;
}

double WorldKeeper::lastFlushAge() const { return lastCommit_ < 0 ? -1 : Time::unscaledTime() - lastCommit_; }

void WorldKeeper::Update() {
  // Comes before the writer_ check because a failed Load leaves no writer and still has a notice
  // to show.
  if (noticePending_ && notify) notify(notice_);
  noticePending_ = false;
  if (!writer_) return;
  PollCompleted();
  World* w = world.get();
  if (!w || !w->started()) return;
  const double now = Time::unscaledTime();
  const bool running = Time::timeScale() > 0.f;
  const bool paused = wasRunning_ && !running;  // a panel stopped the game: keep it now
  wasRunning_ = running;
  // Four reasons to flush: the frame the time scale drops to 0, a world row not yet handed over in
  // this run, a chunk that has waited flushDelay, or poseInterval since the last hand-over. The
  // unscaled clock keeps the last two going while the game is paused.
  if (paused || !recordWritten_ || (dirtySince_ >= 0 && now - dirtySince_ >= flushDelay) ||
      now - lastHandOver_ >= poseInterval)
    Flush();
}

void WorldKeeper::OnApplicationPause(bool paused) {
  if (paused) Flush();
}

void WorldKeeper::OnApplicationFocus(bool focused) {
  if (!focused) Flush();
}

void WorldKeeper::OnApplicationQuit() { Close(); }

void WorldKeeper::OnDisable() { Close(); }

void WorldKeeper::OnDestroy() {
  Close();
  if (reportSection_ >= 0) Report::RemoveSection(reportSection_);
  reportSection_ = -1;
}

// Quit, disable and destroy may each call this; after the first call writer_ is null and the rest
// do nothing.
void WorldKeeper::Close() {
  if (!writer_) return;
  FlushAndWait(quitWaitSeconds);
  // The callbacks hold a plain `this`, so they must be gone before the keeper is.
  if (World* w = world.get()) {
    w->keptCells = nullptr;
    w->chunkGenerated = nullptr;
    w->cellsChanged = nullptr;
  }
  // Both calls refresh the cached counts and must run before the reset.
  savedChunks();
  failedWrites();
  writer_.reset();
}
