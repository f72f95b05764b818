// A private X server (Xvfb) with the real `brikora` window in it, driven by real X input through
// xdotool, and the game's run report polled while it plays. Every wait polls for a state with a
// generous limit on the wall clock, so a loaded machine is slower but not wrong.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/json.h"

namespace e2e {

class XSession {
 public:
  XSession() = default;
  ~XSession();  // ends the game and the X server if still running (only the processes started here)
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts Xvfb at `width`x`height` on a free display; false (with why()) when it cannot.
  bool StartServer(int width, int height);
  // Starts brikora in the server with `args`, its own data folder and a report rewritten every
  // quarter second; waits for its window. False (with why()) when it does not appear.
  bool StartGame(const std::vector<std::string>& args);
  // Ends the game as a window manager would (SIGTERM becomes a quit) and returns its exit status
  // (-1 when it had to be killed).
  int StopGame();

  // Runs xdotool with `args` against this server; false when it fails.
  bool Xdo(const std::vector<std::string>& args);
  // Moves the pointer to a point of the game window (window pixels).
  bool MoveTo(float x, float y);

  // The latest whole report (null before the first one).
  eng::Json Report() const;
  // Polls the report until `pred` holds or `limit` passes; returns the report that held, or null.
  eng::Json WaitFor(const std::function<bool(const eng::Json&)>& pred, std::chrono::seconds limit);
  // A newer report than `frame` (the report's frame_count), for reading the effect of an action.
  eng::Json WaitForFrameAfter(long long frame, std::chrono::seconds limit);

  const std::string& why() const { return why_; }
  std::string GameLog() const;  // the game's stdout and stderr so far
  const std::filesystem::path& dir() const { return dir_; }

 private:
  pid_t xvfb_ = -1, game_ = -1;
  int display_ = -1;
  std::string window_;
  std::filesystem::path dir_;
  std::string why_;
};

// Generous limits on the wall clock: a loaded two-core machine renders the game on the CPU at a
// few frames a second. A scene change (loading included) and a single step of play.
inline constexpr std::chrono::seconds kSceneLimit{180};
inline constexpr std::chrono::seconds kStepLimit{60};

// The ad network file that fills nothing, for runs about the game itself.
std::string NoFillAds();

// Readings of one run report.
// The visible button named `name` in a report's ui.buttons, or null.
eng::Json FindButton(const eng::Json& report, const std::string& name);
// That button shows and takes presses.
bool Clickable(const eng::Json& report, const std::string& name);
bool CursorLocked(const eng::Json& report);
long long Frame(const eng::Json& report);  // the report's frame_count
// Component `i` of the player's `field` ("position", "rotation": degrees), NAN when absent.
float Player(const eng::Json& report, const char* field, int i);
// A counter of the player's (e.g. "blocks_dug"), 0 when absent.
int PlayerCount(const eng::Json& report, const char* key);
// Distance from the eye (1.6 above the feet) to the centre of the looked-at cell; 0 when none.
float AimDistance(const eng::Json& report);

}  // namespace e2e
