// Input recordings: a windowed run's real input as it came through the SDL pump (keys, mouse,
// wheel, fingers, text, window and focus moments, quit), each event with the frame it arrived
// on, with every frame's real step, the seed, the wall clock at start (UTC seconds), the drawable
// size, the touch switch, the first scene and the data folder's files as the run found them.
// The file is a script timeline ("recording" header, "sdl" events by "frame") that --script
// reads: a replay starts from the same files, pushes the same events into the same pump on the
// same frames, steps the same frames, and so reaches the same state.
//
//   { "recording": { "seed": 7, "clock": 1799999999.25, "size": [1280, 720], "touch": false,
//                    "scene": "Game", "ads": "/abs/ads.json", "signal": 15, "kept_world": false,
//                    "data": { "settings.json": "7b22...", "GameData.fun": "0001..." },
//                    "device": { "id": "5e84...", "memory_mb": 15953, "battery": -1, ... },
//                    "steps_us": [16702, 16711, ...] },
//     "events": [ { "frame": 12, "sdl": "keydown", "scancode": 26 },
//                 { "frame": 30, "sdl": "motion", "x": 640, "y": 360, "dx": 4 },
//                 { "frame": 31, "sdl": "buttondown", "button": 1, "x": 640, "y": 360 },
//                 { "frame": 40, "sdl": "window", "event": 13 }, { "frame": 90, "sdl": "quit" } ] }
//
// Steps are whole microseconds: the recorded window runs on exactly those (StepSeconds), so the
// replay's frames advance by the same floats. Fields that are 0 are left out. "data" holds each
// file's bytes in hex; "signal" is the quit signal (SIGTERM, SIGINT) that ended the run, if any.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/json.h"

union SDL_Event;

namespace eng {

struct InputRecording {
  uint64_t seed = 0;
  double clockUtc = 0;  // the wall clock (UTC seconds) at the first frame
  int width = 1280, height = 720;
  bool touch = false;
  std::string scene;              // the first scene
  std::string ads, remoteConfig;  // the files given by --ads and --remote-config (absolute; empty: none)
  int quitSignal = 0;             // the signal that ended the run after its last step; 0: none
  bool keptWorld = false;         // the run went on in a world kept in its data folder (not recorded)
  std::map<std::string, std::vector<uint8_t>> data;  // data folder files at the start, by name
  Json device = Json::object();   // the device's answers (id, memory, battery, ...), as the run read them
  std::vector<int64_t> stepsUs;   // each frame's real step, microseconds
  std::vector<Json> events;       // {"frame": N, "sdl": kind, ...fields}, in arrival order
};

// The step a frame of `microseconds` advances, in seconds (both the recorded run and its replay).
float StepSeconds(int64_t microseconds);

// Reads the header and events of a recording; nullopt (and *error) when `doc` holds none or a
// malformed one. A plain script has no "recording" and gives nullopt with an empty *error.
std::optional<InputRecording> ParseInputRecording(const Json& doc, std::string* error);
// The recording as the file holds it.
Json RecordingToJson(const InputRecording& r);

// Collects a windowed run's input while it runs. The run writes Document() out whole at its end
// and every few seconds, so a crash leaves the input up to its last rewrite.
class InputRecorder {
 public:
  // `header`: everything but the steps and events, which the run adds.
  explicit InputRecorder(InputRecording header);
  void AddStep(int64_t microseconds) { rec_.stepsUs.push_back(microseconds); }
  // An event the pump read during frame `frame` (only the kinds the pump acts on are kept; a
  // mouse motion straight after another of the same frame joins it, which the pump reads alike).
  void Add(const SDL_Event& e, int frame);
  void SetQuitSignal(int sig) { rec_.quitSignal = sig; }
  Json Document() const { return RecordingToJson(rec_); }

 private:
  InputRecording rec_;
};

// Replays a recording's events: pushes each into SDL's queue on its frame, ahead of the pump
// (add it before the SdlInputSystem that reads them).
class RecordedInputSystem final : public EngineSystem {
 public:
  // Opens SDL's event queue (a headless run has no window that would) for as long as it lives.
  explicit RecordedInputSystem(std::vector<Json> events);
  ~RecordedInputSystem() override;
  void PreUpdate() override;
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<Json> events_;
  size_t next_ = 0;
  bool sdlEvents_ = false;
};

}  // namespace eng
