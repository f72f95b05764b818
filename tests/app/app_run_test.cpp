// Runs the real executable the way a person or CI would and reads its report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/json.h"
#include "platform/storage/json_file.h"

namespace fs = std::filesystem;

namespace {
// Starts the built program through a shell command and judges it by its exit status, its report
// and the files it leaves. Brikora gives each run its own temporary folder, waits for the program
// to end and returns the status and the parsed report in this struct. The data folder test builds
// its command itself, because it must place files and a lock before the start and then run twice
// in the same folder.
struct RunResult {
  // -1 is outside the 0 to 255 a program can exit with, so a run killed by a signal is never taken
  // for a real status.
  int exitCode = -1;
  // Keeps its default value when no report could be loaded, so tests check is_object before they
  // read fields.
  eng::Json report;
};

// The process id keeps test runs side by side apart. The folder is emptied first, so asking twice
// for one name in a process wipes what the first caller had there.
fs::path TempDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("brikora-app-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Runs brikora with `args` (already shell-safe) and an isolated data folder.
RunResult Brikora(const std::string& name, const std::string& args, const std::string& env = "") {
  fs::path dir = TempDir(name);
  fs::path report = dir / "report.json";
  // Variable assignments must stand before the program name for the shell to pass them on. Paths
  // are quoted against spaces, and both output streams go to out.txt.
  std::string cmd = env + " SDL_AUDIODRIVER=dummy '" + std::string(BK_BRIKORA_EXE) + "' --data-dir '" +
                    (dir / "data").string() + "' --report '" + report.string() + "' " + args + " > '" +
                    (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(cmd.c_str());
  RunResult r;
  // std::system returns a wait status, not the exit code, so the code has to be unpacked from it.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string err;
  if (auto j = eng::LoadJsonFile(report.string(), &err)) r.report = *j;
  return r;
}
}  // namespace

TEST(AppRun, HeadlessRunWritesTheReport) {
  RunResult r = Brikora("headless", "--headless --frames 30 --seed 1");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(r.report.is_object());
  EXPECT_EQ(r.report["frame_count"], 30);
  EXPECT_TRUE(r.report["active_scene"].is_string());
  EXPECT_FLOAT_EQ(r.report["time_scale"].get<float>(), 1.f);
  EXPECT_NEAR(r.report["real_time"].get<double>(), 0.5, 1e-4) << "simulated clock: 30 frames of 1/60 s";
  for (const char* level : {"log", "warning", "error"}) EXPECT_TRUE(r.report["log"][level].is_number()) << level;
}

TEST(AppRun, BadArgumentsAndUnknownScenesExitTwo) {
  // The shell takes the redirection for itself, so --frames is the last argument and lacks its
  // number.
  EXPECT_EQ(Brikora("bad-flag", "--headless --frames").exitCode, 2);
  EXPECT_EQ(Brikora("bad-scene", "--headless --frames 2 --scene NoSuchScene").exitCode, 2);
  EXPECT_EQ(Brikora("endless-script", "--headless --frames 2 --script /dev/zero").exitCode, 2) << "read up to a cap only";
  EXPECT_EQ(Brikora("bad-clock", "--headless --frames 2 --clock 2027-01-05").exitCode, 2) << "a clock needs its time and zone";
}

TEST(AppRun, OffscreenRunSavesAScreenshotAtTheAskedFrame) {
  // The folder name differs from the run's own, since Brikora empties the folder of the name it is
  // given.
  fs::path shot = TempDir("shot") / "frame.png";
  // The number after @ is the frame to save; 10 lies inside the 20 frames asked for.
  RunResult r = Brikora("offscreen", "--offscreen --frames 20 --scene Showcase --screenshot '" + shot.string() + "@10'",
                        "SDL_VIDEODRIVER=offscreen");
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(fs::exists(shot));
  // A PNG signature and more than a flat colour's worth of bytes.
  std::ifstream in(shot, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // The letters are bytes 1 to 3 of the signature; byte 0 is not text.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(shot), 20000u);
  EXPECT_EQ(r.report["log"]["error"], 0);
}

// Two games on one data folder would each save their own progress over the other's: a second
// one refuses to start. A game that does start clears temporaries an interrupted save left.
TEST(AppRun, SecondGameOnTheSameDataFolderRefusesAndStaleTemporariesGo) {
  fs::path dir = TempDir("lock");
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "GameData.fun.tmp.AbC123") << "half a save";
  std::string run = "SDL_AUDIODRIVER=dummy '" + std::string(BK_BRIKORA_EXE) + "' --headless --frames 2 --data-dir '" +
                    (dir / "data").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  {
    // O_CLOEXEC keeps this descriptor out of the program started below, which must meet the lock
    // from outside.
    int fd = ::open((dir / "data" / "brikora.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes a lock held elsewhere fail the test at once instead of blocking it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a running game holds it
    int status = std::system(run.c_str());
    ::close(fd);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream out(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(text.find("another brikora is running on the data folder"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir / "data" / "GameData.fun.tmp.AbC123")) << "the running game's files are not touched";
  }
  // Closing the descriptor released the lock but left the lock file in place. The same command
  // must now succeed, so it is the held lock that refuses a start, not the file's presence.
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(dir / "data" / "GameData.fun.tmp.AbC123"));
}

// A phone's system ends an app with a signal: SIGTERM and SIGINT run the normal quit path (its
// report and settings flush), sent for real to a running game.
TEST(AppRun, TermAndIntSignalsEndTheGameThroughItsQuitPath) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    fs::path dir = TempDir("signal" + std::to_string(sig));
    const fs::path data = dir / "data", report = dir / "report.json";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(BK_BRIKORA_EXE, BK_BRIKORA_EXE, "--headless", "--verbose", "--seconds", "100000", "--data-dir", data.c_str(),
              "--report", report.c_str(), "--report-every", "0.5", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Running frames: the report rewritten while the game runs is there.
    for (int i = 0; i < 2400 && !fs::exists(report); ++i) ::usleep(25000);  // a busy machine may take a while
    ASSERT_TRUE(fs::exists(report));
    ASSERT_EQ(::kill(pid, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the quit path";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string err;
    auto j = eng::LoadJsonFile(report.string(), &err);
    ASSERT_TRUE(j.has_value()) << err;
    EXPECT_GT((*j)["frame_count"].get<int>(), 0);
    std::ifstream log(data / "brikora.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find(sig == SIGTERM ? "Quit requested by SIGTERM" : "Quit requested by SIGINT"), std::string::npos);
  }
}

// A crash in a recorded run: the crash report names the recording, which holds the run's input
// up to its last rewrite (it is written from the first frame on).
TEST(AppRun, ACrashReportNamesTheInputRecording) {
  fs::path dir = TempDir("record-crash");
  const fs::path data = dir / "data", report = dir / "report.json", recording = dir / "session.json";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A real window on SDL's offscreen driver: no X server needed, a real-time clock as in a window.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(BK_BRIKORA_EXE, BK_BRIKORA_EXE, "--record", recording.c_str(), "--scene", "MainMenu", "--data-dir",
            data.c_str(), "--report", report.c_str(), "--report-every", "0.25", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Running, recording, and reporting crashes (switched on once the analytics check is done).
  auto ready = [&] { return fs::exists(report) && fs::exists(recording) && fs::exists(data / "crashes"); };
  for (int i = 0; i < 2400 && !ready(); ++i) ::usleep(25000);
  ASSERT_TRUE(ready());
  ASSERT_EQ(::kill(pid, SIGSEGV), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string crash;
  for (const auto& e : fs::directory_iterator(data / "crashes")) {
    std::ifstream in(e.path());
    crash.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(crash.find("input recording: " + recording.string() + "\n"), std::string::npos) << crash;
  std::string err;
  auto rec = eng::LoadJsonFile(recording.string(), &err);
  ASSERT_TRUE(rec.has_value()) << err;
  EXPECT_EQ((*rec)["recording"]["scene"], "MainMenu");
}
