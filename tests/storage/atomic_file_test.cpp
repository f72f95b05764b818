// Atomic writes and whole-file reads: replacement, failure paths that must keep the old file.
#include "platform/storage/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "temp_dir.h"

namespace {
// Checks file writes and reads by their traces: the bytes on disk, the number of entries left in
// the folder and the number of errors logged. Contents are mostly read back through a plain
// stream, so that those checks do not depend on the reader under test. The full-disk case runs in
// a forked child, which hands its result to the parent as an exit code.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the errors logged from its construction on, so where a test declares it decides what is
// counted. The listener points at this object and is removed with it.
struct ErrorCounter {
  int id;
  int errors = 0;
  ErrorCounter() {
    id = eng::Log::AddListener([this](eng::LogLevel l, std::string_view) { errors += l == eng::LogLevel::Error; });
  }
  ~ErrorCounter() { eng::Log::RemoveListener(id); }
};

TEST(AtomicFile, CreatesAndReplacesWholeFilesWithoutLeavingTheTemporary) {
  TempDir dir;
  const std::string path = dir / "f.bin";
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view("a much longer first version")));
  // Shorter than the 27 bytes before it, so a file overwritten in place would keep a tail of the
  // old text.
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view("short")));
  EXPECT_EQ(Slurp(path), "short");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary is left";
  auto back = eng::ReadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), "short");
  // Empty content is a valid file: reading it gives an empty vector, not a missing value.
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view("")));
  EXPECT_TRUE(eng::ReadFile(path)->empty());
}

TEST(AtomicFile, FailedRenameKeepsTheOldEntryAndRemovesTheTemporary) {
  TempDir dir;
  const std::string path = dir / "taken";
  // A file cannot be renamed onto a directory, so the write gets as far as its last step and fails
  // there.
  std::filesystem::create_directory(path);
  std::ofstream(path + "/inside") << "keep me";
  ErrorCounter log;
  EXPECT_FALSE(eng::WriteFileAtomic(path, std::string_view("new")));
  EXPECT_GE(log.errors, 1);
  EXPECT_EQ(Slurp(path + "/inside"), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary is left";
}

TEST(AtomicFile, MissingFolderFailsWithALogLine) {
  TempDir dir;
  ErrorCounter log;
  // The writer does not create missing folders.
  EXPECT_FALSE(eng::WriteFileAtomic(dir / "no/such/folder/f", std::string_view("x")));
  EXPECT_EQ(log.errors, 1);
}

// A full disk in the middle of the write, simulated with a file-size limit in a child process.
TEST(AtomicFile, FullDiskDuringWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  const std::string old(300, 'o');
  // Written before the fork, and so before the limit applies.
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view(old)));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The 1000-byte write is stopped at 100 bytes; with SIGXFSZ ignored it gets an error and the
    // child lives on to report it.
    rlimit lim{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    eng::Log::SetQuiet(true);
    // The exit code is turned round: 0 means the write failed, as the test wants.
    bool ok = eng::WriteFileAtomic(path, std::string_view(std::string(1000, 'n')));
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit code to judge, so that is ruled out first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure";
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary is left";
}

TEST(AtomicFile, StaleTemporariesAreRemovedAndNothingElse) {
  TempDir dir;
  // Names that must go: ending in a bare .tmp, or in .tmp. and six characters, which may include
  // an underscore or a dot.
  for (const char* name : {"GameData.fun.tmp.a1B2c3", "settings.json.tmp", "settings.json.tmp.Zz_9.x"})
    std::ofstream(dir / name) << "half a save";
  // Near misses that must stay: .tmp in the middle of a name, or only three characters after it.
  for (const char* name : {"GameData.fun", "GameData.fun.damaged", "notes.tmp.txt", "x.tmp.abc"})
    std::ofstream(dir / name) << "keep";
  // The name fits the pattern, but directories are left alone.
  std::filesystem::create_directory(dir / "folder.tmp.abcdef");
  EXPECT_EQ(eng::RemoveStaleTemporaries(dir.path()), 3);
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  // Directory order is unspecified, so the names are sorted before comparing; capitals come first.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"GameData.fun", "GameData.fun.damaged", "folder.tmp.abcdef",
                                            "notes.tmp.txt", "x.tmp.abc"}));
}

// What a read reports for each kind of entry; a FIFO must not block the reader.
TEST(ReadFile, TellsMissingFromUnreadableWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder");
  // 300 bytes, above the limit of 200 passed below, so it is present yet unreadable.
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "big", std::string_view(std::string(300, 'b'))));
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "ok", std::string_view("ok")));
  struct Case {
    const char* name;
    eng::ReadOutcome outcome;
    bool present;
  } cases[] = {{"absent", eng::ReadOutcome::Missing, false}, {"fifo", eng::ReadOutcome::Unreadable, true},
               {"folder", eng::ReadOutcome::Unreadable, true}, {"big", eng::ReadOutcome::Unreadable, true},
               {"ok", eng::ReadOutcome::Ok, true}};
  for (const Case& c : cases) {
    eng::FileRead r = eng::ReadWholeFile(dir / c.name, 200);
    EXPECT_EQ(r.outcome, c.outcome) << c.name;
    // A reason is given exactly when the outcome is not Ok.
    EXPECT_EQ(r.outcome == eng::ReadOutcome::Ok, r.why.empty()) << c.name << ": " << r.why;
    EXPECT_EQ(eng::PathPresent(dir / c.name), c.present) << c.name;
  }
  EXPECT_EQ(eng::ReadWholeFile(dir / "fifo").why, "not a regular file");
  EXPECT_EQ(eng::ReadWholeFile(dir / "ok").bytes, (std::vector<uint8_t>{'o', 'k'}));
}

TEST(ReadFile, MissingIsQuietOversizedAndFoldersAreErrors) {
  TempDir dir;
  ErrorCounter log;
  EXPECT_FALSE(eng::ReadFile(dir / "absent"));
  EXPECT_EQ(log.errors, 0);
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "big", std::string_view(std::string(200, 'b'))));
  // The limit is inclusive: 200 bytes are refused at 199 and accepted at 200.
  EXPECT_FALSE(eng::ReadFile(dir / "big", 199));
  EXPECT_TRUE(eng::ReadFile(dir / "big", 200));
  EXPECT_FALSE(eng::ReadFile(dir.path()));
  // One error for the oversized file and one for the folder; the successful read adds none.
  EXPECT_EQ(log.errors, 2);
}
}  // namespace
