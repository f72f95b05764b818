// The world writer's thread: merge what was handed over, encode, write in one transaction,
// report or retry.
#include "world/store/world_writer.h"

#include <chrono>

#include "platform/core/background_thread.h"
#include "world/store/chunk_blob.h"

namespace worldstore {

// Moves encoding and disk writes off the game's thread. Submit queues jobs under mu_; Run takes
// the whole queue, merges it into pending_ and has WritePending store that in one transaction. A
// failed write leaves pending_ in place, to be merged with newer jobs and tried again after
// retrySeconds_ or as soon as new work or WaitIdle wakes the thread. The queue, the flags, the
// status, the completed list and the spare buffers are shared under mu_, while pending_,
// pendingAt_ and, once the thread runs, the database belong to the writer thread alone.
uint32_t Fnv1a32(const std::string& bytes) {
  uint32_t h = 2166136261u;
  // Reading bytes as unsigned makes 0xFF enter as 255 and not as -1; the product wraps modulo
  // 2^32.
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

namespace {
// x fills the upper 32 bits and z the lower. The uint32_t cast keeps a negative z from spilling
// its sign into x: (1, -1) gives 0x1FFFFFFFF.
int64_t Key(int32_t x, int32_t z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); }
}  // namespace

WorldWriter::WorldWriter(std::unique_ptr<WorldDb> db, double retrySeconds)
    : db_(std::move(db)), retrySeconds_(retrySeconds) {
  // Read before the thread starts, while the database may still be used from here.
  status_.savedChunks = db_ ? db_->ChunkCount() : 0;
  thread_ = std::thread([this] { Run(); });
}

WorldWriter::~WorldWriter() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Set under the lock so the thread cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WorldWriter::Submit(FlushJob job) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_all();
}

bool WorldWriter::WaitIdle(double seconds) {
  std::unique_lock<std::mutex> lock(mu_);
  const int attemptsBefore = attempts_;
  const bool hadWork = !queue_.empty() || busy_ || hasPending_;
  if (hadWork) {
    retryNow_ = true;  // a retry waiting out its delay goes now
    wake_.notify_all();
  }
  // Ends when everything is written, at the timeout, or once an attempt has finished after this
  // call and writing still fails, so a full disk does not use up the whole wait.
  idle_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
    const bool clear = queue_.empty() && !busy_ && !hasPending_;
    return clear || (status_.failing && attempts_ > attemptsBefore && queue_.empty() && !busy_);
  });
  return queue_.empty() && !busy_ && !hasPending_;
}

std::vector<FlushDone> WorldWriter::TakeCompleted() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<FlushDone> out;
  out.swap(done_);
  return out;
}

std::vector<int32_t> WorldWriter::TakeBuffer() {
  std::lock_guard<std::mutex> lock(mu_);
  if (spare_.empty()) return {};
  std::vector<int32_t> b = std::move(spare_.back());
  spare_.pop_back();
  return b;
}

WorldWriter::Status WorldWriter::status() {
  std::lock_guard<std::mutex> lock(mu_);
  return status_;
}

void WorldWriter::Run() {
  // Handing over a flush must not cost the main thread the writer's whole commit (where the
  // system has no such class the writer runs as it is; nothing to tell the player).
  eng::MarkThisThreadAsBackground();
  std::unique_lock<std::mutex> lock(mu_);
  auto retryAt = std::chrono::steady_clock::time_point::min();
  for (;;) {
    // New work, a due retry, or the end.
    auto ready = [&] {
      return stop_ || !queue_.empty() || (hasPending_ && (retryNow_ || std::chrono::steady_clock::now() >= retryAt));
    };
    if (hasPending_)
      wake_.wait_until(lock, retryAt, ready);
    else
      wake_.wait(lock, ready);
    const bool stopping = stop_;
    retryNow_ = false;
    std::vector<FlushJob> jobs;
    jobs.swap(queue_);
    // Marks the jobs as in progress once they have left the queue, so WaitIdle does not return in
    // the middle of a write.
    busy_ = !jobs.empty() || hasPending_;
    if (!jobs.empty()) hasPending_ = true;
    lock.unlock();
    for (FlushJob& j : jobs) {  // merge: the newest copy of each chunk, the newest world row
      pending_.seq = j.seq;
      pending_.world = j.world;
      for (ChunkSnapshot& c : j.chunks) {
        // pendingAt_ maps a chunk key to its slot in pending_.chunks. With A and B in slots 0 and
        // 1, a new copy of A finds slot 0 and replaces it, and the list stays at two.
        auto [it, fresh] = pendingAt_.emplace(Key(c.x, c.z), pending_.chunks.size());
        if (fresh)
          pending_.chunks.push_back(std::move(c));
        else
          pending_.chunks[it->second] = std::move(c);
      }
    }
    bool wrote = true;
    if (hasPending_) wrote = WritePending();
    lock.lock();
    busy_ = false;
    ++attempts_;
    if (!wrote) retryAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(retrySeconds_));
    idle_.notify_all();
    // `stopping` was read before this pass, so a stop that arrives during a write gets one more
    // pass. A pass begun under stop ends the thread even if its write failed.
    if (stopping && queue_.empty()) break;
  }
}

bool WorldWriter::WritePending() {
  std::vector<ChunkRecord> records;
  records.reserve(pending_.chunks.size());
  FlushDone done;
  done.seq = pending_.seq;
  for (const ChunkSnapshot& c : pending_.chunks) {
    ChunkRecord r;
    // Every row takes the merged number: a chunk left over from failed flush 7 is stored as 8 when
    // it goes out with flush 8.
    r.x = c.x, r.z = c.z, r.seq = pending_.seq, r.changed = c.changed;
    r.blob = EncodeChunkBlob(c.cells, c.size, c.overrides, c.materials);
    done.chunks.push_back({c.x, c.z, Fnv1a32(r.blob)});
    done.bytes += r.blob.size();
    records.push_back(std::move(r));
  }
  WorldRecord world = pending_.world;
  world.flushSeq = pending_.seq;
  std::string error;
  bool full = false;
  const bool ok = db_ && db_->Write(world, records, &error, &full);
  // Asked of the database because replaced rows add nothing to the count, and before locking so
  // that the game's thread does not wait on the query.
  const int64_t rows = ok ? db_->ChunkCount() : 0;
  std::lock_guard<std::mutex> lock(mu_);
  if (ok) {
    status_.failing = status_.diskFull = false;
    status_.committedSeq = pending_.seq;
    status_.savedChunks = rows;
    done_.push_back(std::move(done));
    for (ChunkSnapshot& c : pending_.chunks)
      if (spare_.size() < kSpareBuffers) {
        c.cells.clear();
        spare_.push_back(std::move(c.cells));
      }
    // Both must be emptied together, since pendingAt_ holds positions in this chunk list.
    pending_ = FlushJob{};
    pendingAt_.clear();
    hasPending_ = false;
  } else {
    status_.failing = true;
    status_.diskFull = full;
    status_.lastError = db_ ? error : "no database";
    // Counts attempts, not jobs: one flush that fails three times adds 3.
    ++status_.failures;
  }
  return ok;
}

}  // namespace worldstore
