// Command-line options of the `brikora` executable.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;     // null renderer, null audio, simulated clock
  bool offscreen = false;    // real GL on SDL's offscreen driver, simulated clock, null audio
  bool touch = false;        // show the on-screen controls on desktop
  bool verbose = false;
  bool help = false;
  float dt = 1.f / 60.f;     // simulated clock step, seconds
  int fps = 60;              // frame limit of a window (0 = unlimited); simulated runs have none
  int frames = -1;           // stop after this many frames
  double seconds = -1;       // stop after this much real (or simulated) time
  std::string script;        // scripted input timeline (JSON), or a recording to replay
  std::string record;        // write the window's input as a recording to this file
  std::string screenshot;    // PNG path
  int screenshotFrame = -1;  // -1 = at the end
  std::string scene;         // first scene; empty = the default
  std::string dataDir;
  std::optional<unsigned long long> seed;  // also begins a new world
  bool newWorld = false;     // --new-world: a new random world in the data folder
  std::string report;        // JSON summary path
  double reportEvery = 0;    // also rewrite the report every this many seconds of the run's clock; 0 = at exit only
  int width = 1280, height = 720;
  bool analyticsUnavailable = false;  // the analytics dependency check answers "unavailable"
  std::string ads;                    // local ad network behaviour; empty = <data dir>/ads.json
  std::string remoteConfig;           // remote configuration source; empty = <data dir>/remote_config.json
  std::optional<long long> clockUtc;  // --clock: the run's wall clock at start, seconds since 1970 UTC
};

// Parses argv (without the program name). On error returns nullopt and sets *error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string Usage();

}  // namespace app
