// Atomic writes and whole-file reads: replacement, failure paths that must keep the old file.
#include "platform/storage/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "temp_dir.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view("short")));
  EXPECT_EQ(Slurp(path), "short");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  auto back = eng::ReadFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), "short");
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view("")));
  EXPECT_TRUE(eng::ReadFile(path)->empty());
}

TEST(AtomicFile, FailedRenameKeepsTheOldEntryAndRemovesTheTemporary) {
  TempDir dir;
  const std::string path = dir / "taken";
  std::filesystem::create_directory(path);
  std::ofstream(path + "/inside") << "keep me";
  ErrorCounter log;
  EXPECT_FALSE(eng::WriteFileAtomic(path, std::string_view("new")));
  EXPECT_GE(log.errors, 1);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_EQ(Slurp(path + "/inside"), "keep me");
}

TEST(AtomicFile, MissingFolderFailsWithALogLine) {
  TempDir dir;
  ErrorCounter log;
  EXPECT_FALSE(eng::WriteFileAtomic(dir / "no/such/folder/f", std::string_view("x")));
  EXPECT_EQ(log.errors, 1);
}

// A full disk in the middle of the write, simulated with a file-size limit in a child process.
TEST(AtomicFile, FullDiskDuringWriteLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  const std::string old(300, 'o');
  ASSERT_TRUE(eng::WriteFileAtomic(path, std::string_view(old)));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    eng::Log::SetQuiet(true);
    bool ok = eng::WriteFileAtomic(path, std::string_view(std::string(1000, 'n')));
    ::_exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure";
  EXPECT_EQ(Slurp(path), old);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(ReadFile, MissingIsQuietOversizedAndFoldersAreErrors) {
  TempDir dir;
  ErrorCounter log;
  EXPECT_FALSE(eng::ReadFile(dir / "absent"));
  EXPECT_EQ(log.errors, 0);
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "big", std::string_view(std::string(200, 'b'))));
  EXPECT_FALSE(eng::ReadFile(dir / "big", 199));
  EXPECT_TRUE(eng::ReadFile(dir / "big", 200));
  EXPECT_FALSE(eng::ReadFile(dir.path()));
  EXPECT_EQ(log.errors, 2);
}
}  // namespace
