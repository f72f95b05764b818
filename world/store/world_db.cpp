// world.db on SQLite: the checks before trusting a file, the schema, reads and the one-transaction
// write.
#include "world/store/world_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace worldstore {
namespace {

// Keeps one world row and a table of chunk blobs in an SQLite file. Open must succeed before the
// other members do anything useful; it checks the file, moves a damaged one aside and creates the
// tables when the format number is behind. Reads build a statement per call, while Write keeps two
// prepared statements until Close and puts all its rows into one transaction. Without an open
// handle, reads and writes return false and the chunk count is 0. The world table's column order
// is also the binding order in Write, so the two must change together.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS world("
    " id INTEGER PRIMARY KEY CHECK (id = 1), format INTEGER NOT NULL, seed INTEGER NOT NULL,"
    " noise_scale REAL, noise_x REAL, noise_y REAL, noise_z REAL, fractal_level INTEGER,"
    " height_multiplier REAL, position_as_offset INTEGER, chunk_x INTEGER, chunk_y INTEGER, chunk_z INTEGER,"
    " has_pose INTEGER, pos_x REAL, pos_y REAL, pos_z REAL, yaw REAL, pitch REAL, time_of_day REAL,"
    " flush_seq INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS chunks("
    " x INTEGER NOT NULL, z INTEGER NOT NULL, cells BLOB NOT NULL, seq INTEGER NOT NULL, changed INTEGER NOT NULL,"
    " PRIMARY KEY (x, z)) WITHOUT ROWID;";

// Missing is acceptable to Open, which then creates the file; Other makes it refuse the path.
enum class Kind { Missing, Regular, Other };

// lstat does not follow links, so a symbolic link counts as Other. So does a path that cannot be
// examined for a reason other than being absent.
Kind KindOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Kind::Missing : Kind::Other;
  return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

// Extended result codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX, 779, masks
// to 11, which is SQLITE_CORRUPT.
bool IsDamage(int code) {
  code &= 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Moves a damaged file (and its WAL) aside, replacing the previous damaged copy.
bool MoveAside(const std::string& path, std::string* why) {
  const std::string aside = path + ".damaged";
  // An earlier copy's WAL must go first, or it would sit beside the newly moved database as if it
  // belonged to it.
  std::remove((aside + "-wal").c_str());
  std::remove((path + "-shm").c_str());
  // The database moves before its WAL, so when this rename fails the two are still together under
  // the old name.
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  // A WAL left behind would lie next to the fresh database that Open creates under the same name.
  if (KindOf(path + "-wal") == Kind::Regular) std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
  return true;
}

}  // namespace

WorldDb::~WorldDb() { Close(); }

// Statements are finalized before their connection closes. Finalizing null does nothing and the
// pointers are cleared, so closing twice, or before any Open, has no effect.
void WorldDb::Close() {
  sqlite3_finalize(putChunk_);
  sqlite3_finalize(putWorld_);
  putChunk_ = putWorld_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string WorldDb::Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

// SQLite allocates msg, so it is copied into error before being freed; freeing null is allowed.
bool WorldDb::Exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  if (error) *error = msg ? msg : Error();
  sqlite3_free(msg);
  return false;
}

// Makes up to two attempts. The first uses the file as found; only damage leads to a second, on a
// new file after the old one was moved aside. All other failures leave the file in place and
// return a message.
OpenOutcome WorldDb::Open(const std::string& path) {
  Close();
  path_ = path;
  // A FIFO would block the first read, a directory cannot be a database: leave them be.
  for (const std::string& p : {path, path + "-wal", path + "-shm"})
    if (KindOf(p) == Kind::Other)
      return {OpenStatus::NotAFile, p + " is not a regular file; the world will not be kept this time"};
  std::string movedWhy;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    std::string damage;
    // Errors come back negated to keep them apart from values: SQLITE_NOTADB, 26, returns as -26
    // and the callers turn it back into 26.
    auto step = [&](const char* sql) -> int {  // a pragma's first column, or an error code
      sqlite3_stmt* st = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(st);
      int value = 0;
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        // A sound database answers with the single row "ok"; other text describes the first
        // problem and is kept for the message.
        if (std::strcmp(sql, "PRAGMA integrity_check") == 0 && (!text || std::strcmp((const char*)text, "ok") != 0))
          damage = text ? (const char*)text : "integrity check failed";
        value = sqlite3_column_int(st, 0);
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
      }
      sqlite3_finalize(st);
      return rc == SQLITE_OK ? value : -(rc == 0 ? 1 : rc);
    };
    int version = 0;
    // One process uses the file (the data folder is locked), so its WAL index lives in memory:
    // no -shm file to create, and a file of this format opens without writing a byte (a full disk
    // does not keep the kept world from being read).
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
      // A newly created file reports 0, which sends it through the schema step below.
      version = step("PRAGMA user_version");
      if (version < 0) code = -version;
    }
    if (code == SQLITE_OK && version > kWorldFormat) {
      Close();
      return {OpenStatus::Newer, path + " was written by a newer version of the game (world format " +
                                     std::to_string(version) + "); it is kept as it is and this world will not be kept"};
    }
    if (code == SQLITE_OK) {
      const int rc = step("PRAGMA integrity_check");
      if (rc < 0) code = -rc;
      else if (!damage.empty()) code = SQLITE_CORRUPT;
    }
    std::string err;
    // A file of this format opens without a write (so a full disk does not stop it opening).
    if (code == SQLITE_OK && !(Exec("PRAGMA journal_mode=WAL", &err) && Exec("PRAGMA synchronous=FULL", &err) &&
                               (version == kWorldFormat ||
                                (Exec(kSchema, &err) && Exec("PRAGMA user_version=1", &err)))))
      code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_OK) {
      sqlite3_busy_timeout(db_, 1000);
      // Success on the second attempt means the first file was moved, and the caller has to hear
      // that its world is a new one.
      if (attempt == 0) return {OpenStatus::Ok, ""};
      return {OpenStatus::MovedAside, path + " was damaged (" + movedWhy + "); it is kept as " + path +
                                          ".damaged and a new world begins"};
    }
    // Taken before Close, since the error text belongs to the handle. The integrity report comes
    // first because the handle holds no error after a check that ran normally.
    const std::string why = damage.empty() ? (db_ ? Error() : sqlite3_errstr(code)) : damage;
    Close();
    // A locked or unreadable file is not damage, so it is not renamed; damage on the second
    // attempt also ends here rather than looping.
    if (!IsDamage(code) || attempt == 1)
      return {OpenStatus::Unreadable, path + " cannot be opened (" + why + "); the world will not be kept this time"};
    std::string moveError;
    if (!MoveAside(path, &moveError))
      return {OpenStatus::Unreadable, path + " is damaged (" + why + ") and cannot be moved aside (" + moveError +
                                          "); the world will not be kept this time"};
    movedWhy = why;  // and try once more on a fresh file
  }
  return {OpenStatus::Unreadable, path + " cannot be opened"};
}

// False covers both an empty table and a failed query, and w is left unchanged in either case.
bool WorldDb::ReadWorld(WorldRecord& w) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT seed, noise_scale, noise_x, noise_y, noise_z, fractal_level, height_multiplier,"
                         " position_as_offset, chunk_x, chunk_y, chunk_z, has_pose, pos_x, pos_y, pos_z, yaw, pitch,"
                         " time_of_day, flush_seq FROM world WHERE id = 1",
                         -1, &st, nullptr) != SQLITE_OK)
    return false;
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  if (found) {
    // c walks the SELECT list, so these reads must stay in that list's order; the comma operators
    // guarantee left to right.
    int c = 0;
    auto f = [&] { return float(sqlite3_column_double(st, c++)); };
    auto i = [&] { return int32_t(sqlite3_column_int(st, c++)); };
    // The seed is stored as a signed 64-bit integer and cast back, so seeds with the top bit set
    // return with the same bits.
    w.seed = uint64_t(sqlite3_column_int64(st, c++));
    w.noiseScale = f();
    w.noiseOffset.x = f(), w.noiseOffset.y = f(), w.noiseOffset.z = f();
    w.fractalLevel = i();
    w.heightMultiplier = f();
    w.usePositionAsOffset = i() != 0;
    w.chunkSize.x = i(), w.chunkSize.y = i(), w.chunkSize.z = i();
    w.hasPose = i() != 0;
    w.position.x = f(), w.position.y = f(), w.position.z = f();
    w.yaw = f(), w.pitch = f();
    w.timeOfDay = f();
    w.flushSeq = sqlite3_column_int64(st, c++);
  }
  sqlite3_finalize(st);
  return found;
}

// Appends to out without clearing it. When a row fails midway the result is false, but the rows
// read before it remain in out.
bool WorldDb::ReadChunks(std::vector<ChunkRecord>& out) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT x, z, cells, seq, changed FROM chunks", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ChunkRecord r;
    r.x = sqlite3_column_int(st, 0), r.z = sqlite3_column_int(st, 1);
    const void* blob = sqlite3_column_blob(st, 2);
    // The column's memory is valid only until the next step, so the bytes are copied into the
    // record.
    r.blob.assign(static_cast<const char*>(blob), size_t(sqlite3_column_bytes(st, 2)));
    r.seq = sqlite3_column_int64(st, 3);
    r.changed = sqlite3_column_int(st, 4) != 0;
    out.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  // The loop also ends on an error; only SQLITE_DONE shows that the last row was reached.
  return rc == SQLITE_DONE;
}

// Returns 0 for a failed query as well as for an empty table.
int64_t WorldDb::ChunkCount() {
  if (!db_) return 0;
  sqlite3_stmt* st = nullptr;
  int64_t n = 0;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM chunks", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

// Stores the world row and the given chunks together or not at all. Chunks are replaced by their
// (x, z) key, and stored chunks absent from the list stay as they are.
bool WorldDb::Write(const WorldRecord& w, const std::vector<ChunkRecord>& chunks, std::string* error, bool* diskFull) {
  if (diskFull) *diskFull = false;
  if (!db_) {
    if (error) *error = "no database";
    return false;
  }
  // Error text and disk state are read before the ROLLBACK, which would overwrite them on the
  // handle. Where no transaction was begun, the ROLLBACK merely fails and its result is ignored.
  auto failed = [&](int rc) {
    if (error) *error = Error();
    if (diskFull) *diskFull = (rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(db_) == ENOSPC;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  // Prepared on first use and kept for later calls; Close resets the pointers, so a reopened
  // database prepares them again.
  if (!putWorld_ &&
      sqlite3_prepare_v2(db_,
                         "INSERT OR REPLACE INTO world VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                         "?, ?, ?)",
                         -1, &putWorld_, nullptr) != SQLITE_OK)
    return failed(sqlite3_errcode(db_));
  if (!putChunk_ && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO chunks (x, z, cells, seq, changed) VALUES (?, ?, ?, ?, ?)", -1,
                                       &putChunk_, nullptr) != SQLITE_OK)
    return failed(sqlite3_errcode(db_));
  // IMMEDIATE takes the write lock at once, so a lock conflict appears here and not partway
  // through the rows.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  for (const ChunkRecord& c : chunks) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_reset(putChunk_);
    sqlite3_bind_int(putChunk_, 1, c.x);
    sqlite3_bind_int(putChunk_, 2, c.z);
    // SQLITE_STATIC makes no copy, so the blob must stay alive through the step; the caller's
    // vector does that. The next use binds all five parameters anew before stepping.
    sqlite3_bind_blob(putChunk_, 3, c.blob.data(), int(c.blob.size()), SQLITE_STATIC);
    sqlite3_bind_int64(putChunk_, 4, c.seq);
    sqlite3_bind_int(putChunk_, 5, c.changed ? 1 : 0);
    if ((rc = sqlite3_step(putChunk_)) != SQLITE_DONE) {
      // Reset first, so that the statement is no longer active when failed rolls back.
      sqlite3_reset(putChunk_);
      return failed(rc);
    }
  }
  sqlite3_reset(putChunk_);
  sqlite3_stmt* s = putWorld_;
  sqlite3_reset(s);
  // Parameters count from 1. The id is a literal in the SQL, so format is parameter 1, seed 2 and
  // flush_seq, bound last, 20.
  int k = 1;
  auto f = [&](double v) { sqlite3_bind_double(s, k++, v); };
  auto i = [&](int64_t v) { sqlite3_bind_int64(s, k++, v); };
  i(kWorldFormat);
  i(int64_t(w.seed));
  f(w.noiseScale), f(w.noiseOffset.x), f(w.noiseOffset.y), f(w.noiseOffset.z);
  i(w.fractalLevel);
  f(w.heightMultiplier);
  i(w.usePositionAsOffset);
  i(w.chunkSize.x), i(w.chunkSize.y), i(w.chunkSize.z);
  i(w.hasPose);
  f(w.position.x), f(w.position.y), f(w.position.z), f(w.yaw), f(w.pitch);
  f(w.timeOfDay);
  i(w.flushSeq);
  rc = sqlite3_step(s);
  // Ends the statement before COMMIT; rc still holds the step's result for the test below.
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return failed(rc);
  // COMMIT can fail too, for example on a full disk, and then goes through the same rollback and
  // report.
  if ((rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
  return true;
}

bool WorldDb::Clear(std::string* error) {
  if (!db_) {
    if (error) *error = "no database";
    return false;
  }
  // sqlite3_exec stops at the first failing statement, which can leave the transaction open; the
  // ROLLBACK below ends it. The tables and the format number stay in the file.
  if (Exec("BEGIN IMMEDIATE; DELETE FROM chunks; DELETE FROM world; COMMIT;", error)) return true;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// The WAL is included because committed pages can still be waiting there. A missing file adds 0.
uint64_t WorldDb::FileBytes(const std::string& path) {
  uint64_t total = 0;
  for (const std::string& p : {path, path + "-wal"}) {
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += uint64_t(st.st_size);
  }
  return total;
}

// Uses a connection of its own, which closes on return. Because Open asks for exclusive locking,
// another connection already holding the file can make this fail.
bool ClearWorldFile(const std::string& path, std::string* message) {
  WorldDb db;
  const OpenOutcome o = db.Open(path);
  if (!o.ok()) {
    if (message) *message = o.message;
    return false;
  }
  std::string err;
  if (!db.Clear(&err)) {
    if (message) *message = path + ": cannot start a new world (" + err + ")";
    return false;
  }
  // Passes on Open's own message even on success, so a note that a file was moved aside is not
  // lost.
  if (message) *message = o.message;
  return true;
}

}  // namespace worldstore
