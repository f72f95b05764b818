// Scripted input: a JSON timeline of key, button and axis holds, look deltas, touches, clicks on
// UI objects by name and typed text, played against the run clock (real time, paused time
// included: a frozen game can still be clicked out of a pause, and a full-screen ad closed while
// it holds the application paused). It drives headless runs and end-to-end tests.
//
//   { "events": [
//       { "at": 0.5, "key": "W", "for": 1.0 },              // key held for 1 s
//       { "at": 0.5, "axis": "Vertical", "value": 1, "for": 1 },
//       { "at": 2.0, "button": "Jump", "for": 0.1 },
//       { "at": 2.0, "mouse": 0, "for": 2.0 },               // mouse button (0 left, 1 right)
//       { "at": 3.0, "look": [5, 0], "for": 0.5 },           // "Mouse X"/"Mouse Y" per frame
//       { "at": 4.0, "click": "PlayButton" },                // UI object by name
//       { "at": 4.0, "press": "DigButton", "for": 2.0 },     // UI pointer down, up after 2 s
//       { "at": 5.0, "touch": [100, 600], "to": [200, 600], "for": 0.5 },
//       { "at": 6.0, "text": "Alex" },
//       { "at": 6.0, "scroll": 1 },
//       { "at": 9.0, "quit": true } ] }
//
// "at" is seconds of real time since the run started (Engine::runTime), measured at the start of
// a frame; an event with "for" is active for frames starting in [at, at + for). "frame": N may
// replace "at".
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace eng {

struct ScriptEvent {
  enum class Kind { Key, Axis, Button, Mouse, Look, Click, Press, Touch, Text, Scroll, Quit };
  Kind kind = Kind::Key;
  double at = 0;
  int frame = -1;           // when >= 0, replaces `at`
  double duration = 0;      // "for"; 0 = one frame
  std::string name;         // key name, axis, button, UI object, text
  Key key = Key::None;
  int mouseButton = 0;
  float value = 1;
  Vec2 point{0.f}, to{0.f}; // touch start/end, or look delta
  bool hasTo = false;
};

// Parses a timeline; nullopt with a message in *error on malformed input.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& json, std::string* error);

class ScriptInputSystem final : public EngineSystem {
 public:
  explicit ScriptInputSystem(std::vector<ScriptEvent> events);
  void PreUpdate() override;
  bool finished() const;

 private:
  struct Live {
    bool started = false, ended = false;
  };
  bool Active(const ScriptEvent& e, double t, int frame, bool& begins, bool& ends) const;
  // Moves the events whose start has come (by frame `frame` starting at time t) into due_.
  void TakeDue(double t, int frame);
  std::vector<ScriptEvent> events_;
  std::vector<Live> live_;
  int frame_ = 0;
  // Indexes of events by start ("at" or "frame", script order among equals), and how many of
  // each list have come due. Events before their start do nothing, so a frame visits only
  // due_: the events that have come due and not ended, in script order. A long script then
  // costs each frame what is happening in it, not every line it holds.
  std::vector<size_t> byTime_, byFrame_;
  size_t timeCursor_ = 0, frameCursor_ = 0;
  std::vector<size_t> due_;
};

}  // namespace eng
