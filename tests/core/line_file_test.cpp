// Line files (the log, analytics events): whole lines through full disks and kills, a torn tail
// cut at open, rotation past the cap, and special files refused without blocking.
#include "platform/core/line_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "tests/storage/temp_dir.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LineFile, ATornLastLineIsCutAtOpenAndAppendsFollowWholeLines) {
  TempDir dir;
  const std::string path = dir / "events.jsonl";
  struct Case {
    std::string before, after;
    std::size_t cut;
  };
  const Case cases[] = {
      {"", "", 0},
      {"{\"t\":1}\n", "{\"t\":1}\n", 0},
      {"{\"t\":1}\n{\"t\":4.03,\"utc\":\"20", "{\"t\":1}\n", 19},  // a disk that filled mid-line
      {"no newline at all", "", 17},
      {std::string(10000, 'x') + "\n" + std::string(9000, 'y'), std::string(10000, 'x') + "\n", 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.substr(0, 20));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before;
    eng::LineFile f;
    std::size_t cut = 99;
    ASSERT_TRUE(f.Open(path, eng::LineFile::kDefaultMaxBytes, nullptr, &cut));
    EXPECT_EQ(cut, c.cut);
    ASSERT_TRUE(f.Append("{\"t\":5}"));
    f.Close();
    EXPECT_EQ(Slurp(path), c.after + "{\"t\":5}\n");
  }
}

TEST(LineFile, SpecialFilesAreRefusedWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder");
  for (const char* name : {"fifo", "folder"}) {
    eng::LineFile f;
    std::string why;
    EXPECT_FALSE(f.Open(dir / name, eng::LineFile::kDefaultMaxBytes, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.Append("x"));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo")) << "left as it was";
}

// A full disk, simulated with a file-size limit in a child: every line that fails is taken back
// whole, so the file holds only whole lines and later lines still land when room is made.
TEST(LineFile, AFullDiskLosesWholeLinesNeverTheFileShape) {
  TempDir dir;
  const std::string path = dir / "brikora.log";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{250, 250};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    eng::LineFile f;
    if (!f.Open(path)) ::_exit(3);
    int failed = 0;
    for (int i = 0; i < 20; ++i) failed += !f.Append(std::string(30, char('a' + i)));
    ::_exit(failed == 0 ? 1 : failed > 15 ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "some lines fit, the rest fail";
  const std::string text = Slurp(path);
  EXPECT_EQ(text.size() % 31, 0u) << text;
  EXPECT_EQ(text.size(), 248u) << "8 lines of 31 bytes fit in 250";
  eng::LineFile f;
  ASSERT_TRUE(f.Open(path));
  ASSERT_TRUE(f.Append("after"));
  EXPECT_EQ(Slurp(path).substr(248), "after\n");
}

TEST(LineFile, PastTheCapTheFileMovesAsideAndStartsAgain) {
  TempDir dir;
  const std::string path = dir / "events.jsonl";
  eng::LineFile f;
  ASSERT_TRUE(f.Open(path, 100));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(f.Append(std::string(29, char('a' + i))));  // 30 bytes a line
  EXPECT_EQ(Slurp(path + ".1"), std::string(29, 'd') + "\n" + std::string(29, 'e') + "\n" + std::string(29, 'f') + "\n");
  EXPECT_EQ(Slurp(path), std::string(29, 'g') + "\n");
  // A file already past the cap when opened moves aside on the first line.
  f.Close();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(150, 'z') << "\n";
  ASSERT_TRUE(f.Open(path, 100));
  ASSERT_TRUE(f.Append("new"));
  EXPECT_EQ(Slurp(path), "new\n");
  EXPECT_EQ(Slurp(path + ".1").size(), 151u);
}

// The log writes through a line file: a FIFO as brikora.log is refused with a line on the
// console, and a torn tail from a run that died mid-line is cut.
TEST(LogFile, OpensLikeADataFile) {
  eng::Engine run;  // the listener and the quiet switch are this run's
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.log").c_str(), 0644), 0);
  int errors = 0, warnings = 0;
  eng::Log::AddListener([&](eng::LogLevel l, std::string_view) {
    errors += l == eng::LogLevel::Error;
    warnings += l == eng::LogLevel::Warning;
  });
  eng::Log::SetQuiet(true);
  eng::Log::SetLogFile(dir / "fifo.log");
  EXPECT_EQ(errors, 1);
  std::ofstream(dir / "brikora.log", std::ios::binary) << "[error] whole\n[warning] ha";
  eng::Log::SetLogFile(dir / "brikora.log");
  EXPECT_EQ(warnings, 1);
  eng::Log::Error("next");
  eng::Log::SetLogFile("");
  const std::string text = Slurp(dir / "brikora.log");
  EXPECT_EQ(text.substr(0, 29), "[error] whole\n[warning] The l") << text;
  EXPECT_EQ(text.substr(text.size() - 13), "[error] next\n") << text;
}

}  // namespace
