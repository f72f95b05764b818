// world.db on real files: a round trip of the world row and chunks, one-transaction writes, and
// what happens to a damaged file, a FIFO, a directory and a newer format.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/storage/temp_dir.h"
#include "world/store/world_db.h"
#include "world/store/chunk_blob.h"
#include "world/store/world_writer.h"

namespace {

using namespace worldstore;

// Reads in binary so the comparisons below are byte for byte. A path that cannot be opened yields
// an empty string rather than an error, so a missing copy shows up as a mismatch against the
// expected bytes.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever file was there. The stream is flushed and closed by its destructor on return,
// so the bytes are in place before the next WorldDb opens the path.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The values are picked to expose narrowing: the seed does not fit in 32 bits, several coordinates
// are negative, and 15.02f has no exact binary form, so the exact comparisons need the very same
// float back.
WorldRecord SomeWorld() {
  WorldRecord w;
  w.seed = 1234567890123ull;
  w.noiseScale = 77.f;
  w.noiseOffset = {-1234.5f, 88.25f, 4000.f};
  w.fractalLevel = 5;
  w.heightMultiplier = 1.f;
  w.usePositionAsOffset = true;
  w.chunkSize = {16, 16, 16};
  w.hasPose = true;
  w.position = {8.5f, 15.02f, -40.25f};
  w.yaw = 135.f;
  w.pitch = -12.5f;
  w.timeOfDay = 0.8125f;
  w.flushSeq = 3;
  return w;
}

// Runs SQLite's own check over a separate read-only connection, which cannot create a missing
// file. A failed open, prepare or step leaves the text "cannot open", so every failure compares
// unequal to "ok".
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The column text belongs to the statement, so it is copied into the string before this call.
    // Finalizing comes before closing because sqlite3_close refuses a connection that still has a
    // live statement.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

TEST(WorldDb, TheWorldRowAndEveryChunkComeBackAfterReopening) {
  TempDir dir;
  const std::string path = dir / "world.db";
  {
    WorldDb db;
    ASSERT_EQ(db.Open(path).status, OpenStatus::Ok);
    WorldRecord none;
    EXPECT_FALSE(db.ReadWorld(none)) << "a new file holds no world";
    // The explicit length 3 keeps the zero byte inside the blob; built from a plain C string it
    // would end after "b". The negative x covers origins on both sides of zero.
    std::vector<ChunkRecord> chunks = {{0, 0, "first", 3, true}, {-16, 32, std::string("b\0b", 3), 3, false}};
    std::string err;
    ASSERT_TRUE(db.Write(SomeWorld(), chunks, &err)) << err;
    // A later write replaces the chunk of the same origin and adds another.
    WorldRecord later = SomeWorld();
    later.flushSeq = 4;
    ASSERT_TRUE(db.Write(later, {{0, 0, "second", 4, true}, {48, -64, "third", 4, true}}, &err)) << err;
  }
  EXPECT_EQ(IntegrityOf(path), "ok");
  WorldDb db;
  ASSERT_EQ(db.Open(path).status, OpenStatus::Ok);
  WorldRecord w;
  ASSERT_TRUE(db.ReadWorld(w));
  const WorldRecord e = SomeWorld();
  EXPECT_EQ(w.seed, e.seed);
  EXPECT_EQ(w.noiseScale, e.noiseScale);
  EXPECT_EQ(w.noiseOffset, e.noiseOffset);
  EXPECT_EQ(w.chunkSize, e.chunkSize);
  EXPECT_EQ(w.position, e.position);
  EXPECT_EQ(w.yaw, e.yaw);
  EXPECT_EQ(w.pitch, e.pitch);
  EXPECT_EQ(w.timeOfDay, e.timeOfDay);
  EXPECT_EQ(w.flushSeq, 4);
  std::vector<ChunkRecord> rows;
  ASSERT_TRUE(db.ReadChunks(rows));
  // Two chunks from the first write and two from the second, less the shared origin (0, 0), make
  // three.
  ASSERT_EQ(rows.size(), 3u);
  std::map<std::pair<int, int>, ChunkRecord> by;
  // Keyed by origin so the test does not depend on the order in which rows are read. The lookups
  // below use operator[], so a lost chunk appears as an empty record and fails the comparisons.
  for (auto& r : rows) by[std::make_pair(r.x, r.z)] = r;
  const ChunkRecord &a = by[std::make_pair(0, 0)], &b = by[std::make_pair(-16, 32)], &c = by[std::make_pair(48, -64)];
  EXPECT_EQ(a.blob, "second");
  EXPECT_EQ(a.seq, 4);
  EXPECT_EQ(b.blob, std::string("b\0b", 3));
  // The second write did not mention (-16, 32), so its row must still carry the bytes and the
  // false flag of the first one.
  EXPECT_FALSE(b.changed);
  EXPECT_EQ(c.blob, "third");
  // New world: the rows go, the file stays a good database.
  std::string err;
  ASSERT_TRUE(db.Clear(&err)) << err;
  EXPECT_FALSE(db.ReadWorld(w));
  EXPECT_EQ(db.ChunkCount(), 0);
}

TEST(WorldDb, ADamagedFileIsMovedAsideOneGenerationDeepAndANewWorldBegins) {
  TempDir dir;
  const std::string path = dir / "world.db";
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"not a database", std::string(5000, 'x')},
      {"a database cut short", ""},  // filled below from a real file
  };
  std::string real;
  {
    WorldDb db;
    ASSERT_TRUE(db.Open(dir / "real.db").ok());
    std::vector<ChunkRecord> many;
    // 200 blobs of 1500 bytes make 300,000 bytes of data, so the file spans many pages and cutting
    // it in half surely loses some.
    for (int i = 0; i < 200; ++i) many.push_back({i * 16, 0, std::string(1500, char('a' + i % 26)), 1, true});
    std::string err;
    ASSERT_TRUE(db.Write(SomeWorld(), many, &err)) << err;
    db.Close();
    real = Slurp(dir / "real.db");
    ASSERT_GT(real.size(), 100000u);
  }
  // Both cases share one directory, so the second finds the .damaged file left by the first and
  // has to replace it.
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.name);
    // The first half keeps SQLite's header, so this case begins like a genuine database but lacks
    // pages the header counts. The run of 'x' fails at the header already.
    const std::string bytes = d.bytes.empty() ? real.substr(0, real.size() / 2) : d.bytes;
    Spit(path, bytes);
    WorldDb db;
    const OpenOutcome o = db.Open(path);
    EXPECT_EQ(o.status, OpenStatus::MovedAside) << o.message;
    EXPECT_NE(o.message.find("world.db.damaged"), std::string::npos) << o.message;
    EXPECT_EQ(Slurp(dir / "world.db.damaged"), bytes) << "the damaged copy is the file as it was (replacing the last one)";
    WorldRecord w;
    // MovedAside still leaves the WorldDb open, on a fresh file: it holds no world, yet it takes a
    // write and passes the integrity check.
    EXPECT_FALSE(db.ReadWorld(w));
    std::string err;
    EXPECT_TRUE(db.Write(SomeWorld(), {{0, 0, "x", 1, true}}, &err)) << err;
    db.Close();
    EXPECT_EQ(IntegrityOf(path), "ok");
  }
}

TEST(WorldDb, SomethingInTheWayOrANewerFormatIsLeftAsItIs) {
  TempDir dir;
  const std::string path = dir / "world.db";
  // A FIFO would hang a reader; a directory cannot be opened: both answer at once, untouched.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const auto t0 = std::chrono::steady_clock::now();
  {
    WorldDb db;
    EXPECT_EQ(db.Open(path).status, OpenStatus::NotAFile);
    EXPECT_FALSE(db.isOpen());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  struct stat st {};
  // lstat describes the path itself without following a link, so a FIFO swapped for something else
  // would be noticed.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::string message;
  EXPECT_FALSE(ClearWorldFile(path, &message)) << "New world does not clear a FIFO";
  // The path must be free before a directory can be created under the same name.
  std::filesystem::remove(path);

  std::filesystem::create_directory(path);
  // A file inside reveals whether the directory was emptied or replaced, which its mere existence
  // would not.
  Spit(path + "/inside", "keep me");
  {
    WorldDb db;
    EXPECT_EQ(db.Open(path).status, OpenStatus::NotAFile);
  }
  EXPECT_EQ(Slurp(path + "/inside"), "keep me");
  std::filesystem::remove_all(path);

  // A file from a newer format: refused with a message naming it, every byte kept.
  {
    WorldDb db;
    ASSERT_TRUE(db.Open(path).ok());
    std::string err;
    ASSERT_TRUE(db.Write(SomeWorld(), {{0, 0, "x", 1, true}}, &err));
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // The journal mode is switched first so that the new user_version is committed into the main
  // file itself. The byte comparison below then covers the whole database.
  ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  const std::string before = Slurp(path);
  WorldDb db;
  const OpenOutcome o = db.Open(path);
  EXPECT_EQ(o.status, OpenStatus::Newer);
  EXPECT_NE(o.message.find("newer"), std::string::npos) << o.message;
  EXPECT_FALSE(db.isOpen());
  EXPECT_FALSE(ClearWorldFile(path, &message));
  EXPECT_EQ(Slurp(path), before);
  // A newer format is not treated as damage, so no copy is set aside.
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

TEST(WorldWriter, WritesWhatIsHandedOverInOrderAndReportsEachCommit) {
  TempDir dir;
  const std::string path = dir / "world.db";
  auto db = std::make_unique<WorldDb>();
  ASSERT_TRUE(db->Open(path).ok());
  // The writer takes ownership of the open database; db is null from here on.
  auto writer = std::make_unique<WorldWriter>(std::move(db));
  for (int seq = 1; seq <= 20; ++seq) {
    FlushJob job;
    job.seq = seq;
    job.world = SomeWorld();
    ChunkSnapshot s;
    // seq % 3 gives three origins, x = 0, 16 and 32, so later jobs overwrite earlier ones. Every
    // cell holds seq, which tells afterwards which job a stored chunk came from.
    s.x = 16 * (seq % 3), s.z = 0, s.size = {16, 16, 16};
    s.cells.assign(4096, seq);
    s.changed = true;
    job.chunks.push_back(std::move(s));
    writer->Submit(std::move(job));
  }
  ASSERT_TRUE(writer->WaitIdle(10));
  const auto done = writer->TakeCompleted();
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.back().seq, 20);
  // Completed entries must rise strictly in seq, ending at 20; their number is left open.
  for (size_t i = 1; i < done.size(); ++i) EXPECT_LT(done[i - 1].seq, done[i].seq);
  EXPECT_EQ(writer->status().savedChunks, 3);
  EXPECT_EQ(writer->status().committedSeq, 20);
  // The newest copy of each chunk is on disk: the one of the last hand-over that held it. (The
  // writer holds the file exclusively while it runs.)
  writer.reset();
  WorldDb check;
  ASSERT_TRUE(check.Open(dir / "world.db").ok());
  std::vector<ChunkRecord> rows;
  ASSERT_TRUE(check.ReadChunks(rows));
  for (const ChunkRecord& r : rows) {
    ChunkCells cells;
    std::string why;
    ASSERT_TRUE(DecodeChunkBlob(r.blob, {16, 16, 16}, cells, &why)) << why;
    // Of jobs 1 to 20, the last with remainder 0 is 18, with remainder 1 it is 19 and with
    // remainder 2 it is 20.
    const int newest = r.x == 0 ? 18 : r.x == 16 ? 19 : 20;
    EXPECT_EQ(cells.map[0], newest) << "chunk " << r.x;
    EXPECT_EQ(r.seq >= newest, true);
  }
}

}  // namespace
