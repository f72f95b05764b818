// Process plumbing for the real-window runs: Xvfb, the game, xdotool, and the polled report.
#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/brikora_run.h"

#include "platform/storage/json_file.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace e2e {
namespace {

// Starts argv with `env` added, stdout and stderr appended to `log`, and `fd3` (when >= 0) as
// its file descriptor 3. Returns the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log,
            int fd3 = -1) {
  // The argument pointers borrow argv's own strings, and execvp needs the null at the end. This
  // and the copies below are made before the fork, so the child has only system calls and putenv
  // left to do.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  const std::string logPath = log.string();
  // The parent leaves here with the child's pid, or -1 when the fork failed; everything after runs
  // in the child alone.
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  int devnull = ::open("/dev/null", O_RDONLY);
  if (devnull >= 0) ::dup2(devnull, 0);
  if (fd3 >= 0 && fd3 != 3) ::dup2(fd3, 3);
  // putenv keeps the pointer instead of copying the text, so the strings must live in envCopy
  // until the exec. A variable already inherited under the same name is replaced.
  for (std::string& e : envCopy) ::putenv(e.data());
  ::execvp(args[0], args.data());
  // Reached only when the exec failed. _exit skips the exit handlers and buffered output inherited
  // from the test process, and 127 reaches WaitOrKill as an ordinary failing status.
  _exit(127);
}

// Waits for `pid` up to `limit`; returns its exit status, or -1 after killing it.
int WaitOrKill(pid_t pid, std::chrono::milliseconds limit, int firstSignal = 0) {
  // With the default 0 nothing is sent, and the child gets `limit` to finish by itself.
  if (firstSignal) ::kill(pid, firstSignal);
  const auto end = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < end) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // Death by a signal is folded into the status as 128 plus its number, so a child ended by
    // SIGTERM (15) gives 143.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// A file that cannot be opened reads as an empty string, so logs can be quoted in messages without
// checking first.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// The game goes first because it is a client of the X server; ending the server before it would
// cut its display off while it shuts down.
XSession::~XSession() {
  if (game_ > 0) StopGame();
  if (xvfb_ > 0) WaitOrKill(xvfb_, std::chrono::seconds(10), SIGTERM);
}

bool XSession::StartServer(int width, int height) {
  dir_ = TempDir("window");
  int fds[2];
  if (::pipe(fds) != 0) {
    why_ = "pipe failed";
    return false;
  }
  // -displayfd: the server picks a free display and writes its number to fd 3.
  xvfb_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                 "-nolisten", "tcp", "-noreset"},
                {}, dir_ / "xvfb.log", fds[1]);
  ::close(fds[1]);
  std::string number;
  const auto end = Clock::now() + std::chrono::seconds(60);
  // The number may arrive in pieces, and only the newline proves it complete: "1" followed by
  // "2\n" is display 12, not 1.
  while (Clock::now() < end && number.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    // The short poll brings the loop back to its deadline even when the server stays silent.
    if (::poll(&p, 1, 200) > 0) {
      char buf[32];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      // The parent has closed its write end, so a server that dies shows up here as end of file
      // instead of using up the whole minute.
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
  }
  ::close(fds[0]);
  if (number.empty() || number.find('\n') == std::string::npos) {
    why_ = "Xvfb did not start (is the xvfb package installed?): " + ReadText(dir_ / "xvfb.log");
    return false;
  }
  // stoi stops at the newline, so "99\n" becomes 99 and later children get DISPLAY=:99.
  display_ = std::stoi(number);
  return true;
}

bool XSession::StartGame(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BK_BRIKORA_EXE, "--data-dir", (dir_ / "data").string(), "--report",
                                   (dir_ / "report.json").string(), "--report-every", "0.25"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A real window on this server, whatever the test run's environment says.
  game_ = Spawn(argv, {"DISPLAY=:" + std::to_string(display_), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                dir_ / "game.log");
  const auto end = Clock::now() + std::chrono::seconds(90);
  while (Clock::now() < end) {
    const fs::path out = dir_ / "search.txt";
    // Spawn appends to its log, so without this the output of an earlier search would be read
    // again as part of this one.
    fs::remove(out);
    pid_t p = Spawn({"xdotool", "search", "--pid", std::to_string(game_)}, {"DISPLAY=:" + std::to_string(display_)}, out);
    if (WaitOrKill(p, std::chrono::seconds(20)) == 0) {
      std::istringstream lines(ReadText(out));
      std::string line;
      // When the search lists several windows, the last non-empty line wins.
      while (std::getline(lines, line))
        if (!line.empty()) window_ = line;
      if (!window_.empty()) break;
    }
    int status;
    if (::waitpid(game_, &status, WNOHANG) == game_) {
      // waitpid has already reaped the game. Forgetting the pid keeps StopGame and the destructor
      // from signalling a number the system may have given to another process.
      game_ = -1;
      why_ = "the game ended before its window showed:\n" + GameLog();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // Here the time ran out with the game still running; game_ stays set, so the destructor still
  // ends it.
  if (window_.empty()) {
    why_ = "no window of the game was found (is xdotool installed?):\n" + GameLog();
    return false;
  }
  // Keys go to the focused window; there is no window manager to give it focus.
  Xdo({"windowfocus", "--sync", window_});
  return true;
}

int XSession::StopGame() {
  if (game_ <= 0) return -1;
  int rc = WaitOrKill(game_, std::chrono::seconds(30), SIGTERM);
  game_ = -1;
  return rc;
}

bool XSession::Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t p = Spawn(argv, {"DISPLAY=:" + std::to_string(display_)}, dir_ / "xdotool.log");
  // The call returns only once xdotool has finished, so successive inputs keep their order. A
  // failed fork is ruled out first, since waitpid takes -1 to mean any child.
  return p > 0 && WaitOrKill(p, std::chrono::seconds(20)) == 0;
}

bool XSession::MoveTo(float x, float y) {
  // Coordinates go to the nearest whole pixel, halves away from zero: 12.5 becomes 13.
  return Xdo({"mousemove", "--window", window_, std::to_string(int(std::lround(x))), std::to_string(int(std::lround(y)))});
}

eng::Json XSession::Report() const {
  auto j = eng::LoadJsonFile((dir_ / "report.json").string());
  return j ? *j : eng::Json();
}

eng::Json XSession::WaitFor(const std::function<bool(const eng::Json&)>& pred, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    eng::Json j = Report();
    // The report is tested before the game's exit, so a state written just before the game ended
    // still counts.
    if (j.is_object() && pred(j)) return j;
    int status;
    if (game_ > 0 && ::waitpid(game_, &status, WNOHANG) == game_) {
      // The exit status is consumed here, so a later StopGame returns -1.
      game_ = -1;
      why_ = "the game ended";
      return eng::Json();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "timed out";
  return eng::Json();
}

eng::Json XSession::WaitForFrameAfter(long long frame, std::chrono::seconds limit) {
  // The comparison is strict: after frame 120, a report of 121 is the first accepted. One without
  // a frame_count counts as 0.
  return WaitFor([frame](const eng::Json& r) { return r.value("frame_count", 0LL) > frame; }, limit);
}

std::string XSession::GameLog() const { return ReadText(dir_ / "game.log"); }

std::string NoFillAds() { return std::string(BK_SOURCE_DIR) + "/tests/e2e/ads/no_fill.json"; }

eng::Json FindButton(const eng::Json& report, const std::string& name) {
  if (!report.is_object() || !report.contains("ui")) return eng::Json();
  for (const eng::Json& b : report["ui"]["buttons"])
    if (b.value("name", "") == name) return b;
  return eng::Json();
}

bool Clickable(const eng::Json& report, const std::string& name) {
  const eng::Json b = FindButton(report, name);
  // FindButton gives null for an absent button, so the object check must come before the field is
  // read.
  return b.is_object() && b.value("interactable", false);
}

bool CursorLocked(const eng::Json& report) {
  return report.contains("ui") && report["ui"].value("cursor_locked", false);
}

long long Frame(const eng::Json& report) { return report.value("frame_count", 0LL); }

float Player(const eng::Json& report, const char* field, int i) {
  // NAN makes every ordered comparison false, so a missing reading cannot pass a check such as
  // "greater than 3" by accident.
  if (!report.contains("player") || !report["player"].is_object() || !report["player"].contains(field)) return NAN;
  const eng::Json& v = report["player"][field];
  return v.is_array() && int(v.size()) > i && v[i].is_number() ? v[i].get<float>() : NAN;
}

int PlayerCount(const eng::Json& report, const char* key) {
  return report.contains("player") && report["player"].is_object() ? report["player"].value(key, 0) : 0;
}

float AimDistance(const eng::Json& report) {
  if (!report.contains("player") || !report["player"].is_object() || !report["player"]["looked_at_cell"].is_array())
    return 0.f;
  const eng::Json& c = report["player"]["looked_at_cell"];
  // A cell's indices name its low corner, so adding 0.5 gives its centre. With the feet at (0.5,
  // 10, 0.5) and cell (0, 10, 4), the offsets are 0, 10.5 - 11.6 = -1.1 and 4, about 4.15 in all.
  // A missing position makes the result NAN, unlike the 0 for no cell.
  const float dx = c[0].get<float>() + 0.5f - Player(report, "position", 0);
  const float dy = c[1].get<float>() + 0.5f - (Player(report, "position", 1) + 1.6f);
  const float dz = c[2].get<float>() + 0.5f - Player(report, "position", 2);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace e2e
