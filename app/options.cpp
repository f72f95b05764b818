// Command-line parsing: strict, so a typo is an error (exit 2), not a silently different run.
#include "app/options.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "platform/core/wall_clock.h"

namespace app {
namespace {
// Succeeds only when the number takes up the whole string: for "12x" from_chars stops at the x, so
// the end pointer does not match. Empty text, a leading plus sign and values beyond long long fail
// as well.
bool ToInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// std::stod throws on text with no number and on values out of range, and the catch turns both
// into false. The length test refuses "1.5s". The finite test matters because stod accepts "nan"
// and "inf", and a NaN would pass range checks written as `d < low || d > high`.
bool ToDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}
}  // namespace

// Shown for --help and after a parse error. The defaults quoted in the text are typed by hand, so
// a change to the initial values in Options has to be repeated here.
std::string Usage() {
  return R"(Usage: brikora [options]
       brikora save dump FILE | save write FILE
       brikora world dump [options]   (see: brikora world --help)

Options:
  --headless            no window, no GPU, no sound; runs as fast as it can on a simulated clock
  --offscreen           render with GL on SDL's offscreen driver (no display) on a simulated clock
  --dt SECONDS          simulated clock step for --headless/--offscreen (default 1/60)
  --fps N               frame limit of a window (default 60, 0 = unlimited)
  --frames N            stop after N frames
  --seconds S           stop after S seconds (simulated when headless)
  --script FILE         play a scripted input timeline (JSON), or replay a recording
  --record FILE         record the window's input (keys, mouse, fingers, text, window
                        events, each frame's step, the seed, the clock) as a timeline
                        that a headless --script FILE replays to the same state
  --screenshot FILE[@FRAME]
                        save a PNG at the end, or after frame FRAME
  --scene NAME          start in scene NAME
  --data-dir DIR        keep the save file, settings and log in DIR
  --seed N              seed the random generator (runs become reproducible) and begin a new
                        world seeded N in the data folder
  --new-world           begin a new random world in the data folder
  --report FILE         write a JSON summary at exit
  --report-every S      also rewrite the report every S seconds while running (for drivers)
  --size WxH            window size (default 1280x720)
  --touch               show the on-screen touch controls
  --verbose             write every log line (no minimum level)
  --remote-config FILE  remote configuration values (a JSON object; default: remote_config.json
                        in the data folder)
  --ads FILE            local ad network behaviour (fill, latency, failures, lengths; default:
                        ads.json in the data folder)
  --analytics-unavailable
                        the analytics services report their dependencies missing: no events
  --clock UTC           set the wall clock at start, e.g. 2027-01-05T10:00:00Z (it then
                        advances with the run's real or simulated time)
  --help                this text
)";
}

// Goes through the arguments once, left to right, so a repeated option overwrites its earlier
// value. Rules that involve two options wait until after the loop, which makes the order on the
// command line irrelevant to them.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Returns nullopt itself so that each check can report and leave in one statement; whatever was
  // already stored in o is dropped.
  auto fail = [&](const std::string& m) -> std::optional<Options> {
    if (error) *error = m;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then steps past it. The next argument is
    // taken as it stands, even with a leading dash: `--fps -5` gets as far as the range check and
    // is refused there.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--touch") o.touch = true;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--analytics-unavailable") o.analyticsUnavailable = true;
    else if (a == "--ads") {
      if (!value(o.ads) || o.ads.empty()) return fail("--ads needs a file");
    } else if (a == "--remote-config") {
      if (!value(o.remoteConfig) || o.remoteConfig.empty()) return fail("--remote-config needs a file");
    }
    else if (a == "--dt") {
      double d;
      // At least 0.1 ms: a step that rounds to (nearly) nothing as a float never reaches --seconds.
      if (!value(v) || !ToDouble(v, d) || d < 1e-4 || d > 1) return fail("--dt needs a step in [0.0001, 1] seconds");
      o.dt = float(d);
    } else if (a == "--fps") {
      long long n;
      // ToInt is tested before n is compared, because n has no initial value and may be left unset
      // when parsing fails.
      if (!value(v) || !ToInt(v, n) || n < 0 || n > 1000) return fail("--fps needs a rate from 0 (unlimited) to 1000");
      o.fps = int(n);
    } else if (a == "--frames") {
      long long n;
      // The number is read as a long long first, so 3000000000 is seen as too large here instead
      // of being changed by the cast to int.
      if (!value(v) || !ToInt(v, n) || n < 0 || n > INT_MAX) return fail("--frames needs a count in 0..2147483647");
      o.frames = int(n);
    } else if (a == "--seconds") {
      double d;
      // Zero is accepted. RunGame tests this limit after running a frame, so `--seconds 0` still
      // runs one.
      if (!value(v) || !ToDouble(v, d) || d < 0) return fail("--seconds needs a duration >= 0");
      o.seconds = d;
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
    } else if (a == "--record") {
      if (!value(o.record) || o.record.empty()) return fail("--record needs a file");
    } else if (a == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file");
      size_t at = v.rfind('@');
      if (at != std::string::npos) {
        long long n;
        if (!ToInt(v.substr(at + 1), n) || n < 0 || n > INT_MAX)
          return fail("--screenshot FILE@FRAME needs a frame in 0..2147483647");
        o.screenshotFrame = int(n);
        v = v.substr(0, at);
      }
      o.screenshot = v;
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a name");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--seed") {
      long long n;
      // With negatives refused, the cast to unsigned below keeps the value unchanged.
      if (!value(v) || !ToInt(v, n) || n < 0) return fail("--seed needs an integer >= 0");
      o.seed = (unsigned long long)n;
    } else if (a == "--new-world") {
      o.newWorld = true;
    } else if (a == "--report") {
      if (!value(o.report) || o.report.empty()) return fail("--report needs a file");
    } else if (a == "--report-every") {
      double d;
      // Zero is refused because it is the field's default and means that the report is written at
      // exit only.
      if (!value(v) || !ToDouble(v, d) || d <= 0 || d > 3600) return fail("--report-every needs seconds in (0, 3600]");
      o.reportEvery = d;
    } else if (a == "--size") {
      size_t x = std::string::npos;
      long long w = 0, h = 0;
      // The order of the tests matters: x is set inside the condition before the substrings use
      // it, and the sizes are compared only once both halves have parsed. "1280x720" splits at
      // index 4 into 1280 and 720; "1280x720x2" fails because "720x2" is not a whole number.
      if (!value(v) || (x = v.find('x')) == std::string::npos || !ToInt(v.substr(0, x), w) ||
          !ToInt(v.substr(x + 1), h) || w < 160 || h < 120 || w > 8192 || h > 8192)
        return fail("--size needs WxH, for example 1280x720");
      o.width = int(w);
      o.height = int(h);
    } else if (a == "--clock") {
      std::optional<int64_t> t;
      if (!value(v) || !(t = eng::WallClock::ParseIsoUtc(v))) return fail("--clock needs a UTC time like 2027-01-05T10:00:00Z");
      o.clockUtc = *t;
    } else {
      // There are no positional arguments, so a stray word ends up here too.
      return fail("unknown option '" + a + "'");
    }
  }
  if (o.headless && o.offscreen) return fail("--headless and --offscreen exclude each other");
  if (!o.record.empty() && (o.headless || o.offscreen)) return fail("--record records a window's input: leave out --headless and --offscreen");
  if (!o.record.empty() && !o.script.empty()) return fail("--record and --script exclude each other");
  // RunGame's periodic rewrite looks only at reportEvery, not at the path, so this check is what
  // keeps it from running with an empty file name.
  if (o.reportEvery > 0 && o.report.empty()) return fail("--report-every needs --report FILE");
  return o;
}

}  // namespace app
