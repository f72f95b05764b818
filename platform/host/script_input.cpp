// Scripted input timeline: parsing and playback into eng::Input.
#include "platform/host/script_input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace eng {
namespace {
// Bounds of scripted values, far beyond any real device: look deltas (axis units per frame),
// axis and scroll values, touch positions (pixels).
constexpr double kMaxLookDelta = 10000.0;
constexpr double kMaxAxisValue = 1000.0;
constexpr double kMaxPixel = 100000.0;
}  // namespace

// Parsing is all or nothing: the first malformed event ends it with nullopt, so a caller never
// gets part of a timeline. An empty list is valid and gives an empty vector.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, std::string* error) {
  // `error` may be null; the message is then dropped and the result is still nullopt.
  auto fail = [&](const std::string& m) -> std::optional<std::vector<ScriptEvent>> {
    if (error) *error = m;
    return std::nullopt;
  };
  std::string why;
  std::optional<eng::Json> parsed = eng::ParseJson(text, &why);
  if (!parsed) return fail("input script is not valid JSON: " + why);
  nlohmann::json& j = *parsed;
  const nlohmann::json* list = &j;
  if (j.is_object()) {
    // contains() has to come first, because operator[] on a non-const JSON object inserts a null
    // for a missing key.
    if (!j.contains("events") || !j["events"].is_array()) return fail("input script needs an \"events\" array");
    list = &j["events"];
  } else if (!j.is_array()) {
    return fail("input script must be an object with \"events\" or an array");
  }
  std::vector<ScriptEvent> out;
  int index = 0;
  for (auto& ev : *list) {
    // The index counts from 0 and also steps over recorded "sdl" events, so the number in a
    // message is the event's place in the array, not in the returned vector.
    std::string where = "event " + std::to_string(index++) + ": ";
    if (!ev.is_object()) return fail(where + "not an object");
    if (ev.contains("sdl")) continue;  // a recorded event: the replay pushes it into the pump
    ScriptEvent e;
    // "frame" wins when both are given, and "at" is then not even checked.
    if (ev.contains("frame")) {
      // The range is tested on 64 bits before the narrowing to int below. An unsigned value too
      // large for int64_t turns negative in the conversion and is refused as well.
      if (!ev["frame"].is_number_integer() || ev["frame"].get<int64_t>() < 0 || ev["frame"].get<int64_t>() > INT32_MAX)
        return fail(where + "\"frame\" must be in 0..2147483647");
      e.frame = ev["frame"].get<int>();
    } else if (ev.contains("at")) {
      if (!ev["at"].is_number() || ev["at"].get<double>() < 0) return fail(where + "\"at\" must be a number >= 0");
      e.at = ev["at"].get<double>();
    } else {
      return fail(where + "needs \"at\" or \"frame\"");
    }
    if (ev.contains("for")) {
      if (!ev["for"].is_number() || ev["for"].get<double>() < 0) return fail(where + "\"for\" must be a number >= 0");
      e.duration = ev["for"].get<double>();
    }
    // `ev` is const here, so `k` must be a key already known to exist. A value that is not a
    // string gives an empty name, which most kinds below then refuse.
    auto str = [&](const char* k) { return ev[k].is_string() ? ev[k].get<std::string>() : std::string(); };
    // Numbers that become floats stay finite and within a bound that no device reaches, so a
    // typo such as 1e300 cannot turn the player's position into NaN for the rest of the run.
    auto bounded = [](const nlohmann::json& n, double limit) {
      return n.is_number() && std::fabs(n.get<double>()) <= limit;
    };
    // The array's size is tested before its elements are read, and `v` is written only when both
    // numbers pass.
    auto vec2 = [&](const char* k, Vec2& v, double limit) {
      if (!ev[k].is_array() || ev[k].size() != 2 || !bounded(ev[k][0], limit) || !bounded(ev[k][1], limit)) return false;
      v = {ev[k][0].get<float>(), ev[k][1].get<float>()};
      return true;
    };
    // The first action key found in this chain decides the kind, so an event that holds both "key"
    // and "click" is only a key event. Two actions need two events.
    if (ev.contains("key")) {
      e.kind = ScriptEvent::Kind::Key;
      e.name = str("key");
      e.key = KeyFromName(e.name);
      if (e.key == Key::None) return fail(where + "unknown key '" + e.name + "'");
    } else if (ev.contains("axis")) {
      e.kind = ScriptEvent::Kind::Axis;
      e.name = str("axis");
      if (e.name.empty() || !ev.contains("value") || !bounded(ev["value"], kMaxAxisValue))
        return fail(where + "\"axis\" needs a name and a numeric \"value\" within +-1000");
      e.value = ev["value"].get<float>();
    } else if (ev.contains("button")) {
      e.kind = ScriptEvent::Kind::Button;
      e.name = str("button");
      if (e.name.empty()) return fail(where + "\"button\" needs a name");
    } else if (ev.contains("mouse")) {
      e.kind = ScriptEvent::Kind::Mouse;
      // The numbering is the SDL pump's: 0 left, 1 right, 2 for other buttons.
      if (!ev["mouse"].is_number_integer() || ev["mouse"].get<int>() < 0 || ev["mouse"].get<int>() > 2)
        return fail(where + "\"mouse\" must be 0, 1 or 2");
      e.mouseButton = ev["mouse"].get<int>();
    } else if (ev.contains("look")) {
      e.kind = ScriptEvent::Kind::Look;
      if (!vec2("look", e.point, kMaxLookDelta)) return fail(where + "\"look\" must be [x, y], each within +-10000");
    } else if (ev.contains("click")) {
      e.kind = ScriptEvent::Kind::Click;
      e.name = str("click");
      if (e.name.empty()) return fail(where + "\"click\" needs an object name");
    } else if (ev.contains("press")) {
      e.kind = ScriptEvent::Kind::Press;
      e.name = str("press");
      if (e.name.empty()) return fail(where + "\"press\" needs an object name");
    } else if (ev.contains("touch")) {
      e.kind = ScriptEvent::Kind::Touch;
      if (!vec2("touch", e.point, kMaxPixel)) return fail(where + "\"touch\" must be [x, y] in pixels");
      // Without "to" the touch stays at its start point until it ends.
      e.hasTo = ev.contains("to");
      if (e.hasTo && !vec2("to", e.to, kMaxPixel)) return fail(where + "\"to\" must be [x, y] in pixels");
    } else if (ev.contains("text")) {
      e.kind = ScriptEvent::Kind::Text;
      e.name = str("text");
    } else if (ev.contains("scroll")) {
      e.kind = ScriptEvent::Kind::Scroll;
      if (!bounded(ev["scroll"], kMaxAxisValue)) return fail(where + "\"scroll\" must be a number within +-1000");
      e.value = ev["scroll"].get<float>();
    } else if (ev.contains("quit")) {
      // The presence of the key is enough; its value is not read.
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail(where + "no known action (key, axis, button, mouse, look, click, press, touch, text, scroll, quit)");
    }
    out.push_back(std::move(e));
  }
  return out;
}

// live_ takes its size from events_, not from the moved-from parameter, which relies on events_
// being declared first in the class. The two stay parallel: live_[i] is the progress of
// events_[i].
ScriptInputSystem::ScriptInputSystem(std::vector<ScriptEvent> events)
    : events_(std::move(events)), live_(events_.size()) {
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i].frame >= 0 || !std::isnan(events_[i].at))  // a NaN time never comes
      (events_[i].frame >= 0 ? byFrame_ : byTime_).push_back(i);
  std::stable_sort(byTime_.begin(), byTime_.end(), [&](size_t a, size_t b) { return events_[a].at < events_[b].at; });
  std::stable_sort(byFrame_.begin(), byFrame_.end(),
                   [&](size_t a, size_t b) { return events_[a].frame < events_[b].frame; });
}

// Both lists are sorted by start, so each cursor stops at the first event still to come and never
// moves back. An event therefore enters due_ once.
void ScriptInputSystem::TakeDue(double t, int frame) {
  const size_t before = due_.size();
  // The same start tests as Active's.
  const double eps = 1e-6;
  while (timeCursor_ < byTime_.size() && t + eps >= events_[byTime_[timeCursor_]].at)
    due_.push_back(byTime_[timeCursor_++]);
  while (frameCursor_ < byFrame_.size() && frame >= events_[byFrame_[frameCursor_]].frame)
    due_.push_back(byFrame_[frameCursor_++]);
  // Indexes follow script order, so sorting them restores it across the two lists: with event 5
  // still held and event 2 just come due, {5, 2} becomes {2, 5}. Without new arrivals the order
  // already holds.
  if (due_.size() != before) std::sort(due_.begin(), due_.end());
}

bool ScriptInputSystem::Active(const ScriptEvent& e, double t, int frame, bool& begins, bool& ends) const {
  (void)begins;
  (void)ends;
  if (e.frame >= 0) {
    // Frame-based holds turn seconds into frames at 60 per second, whatever the real step, and
    // last at least one. "frame": 10 with "for": 0.1 gives 6 frames, 10 to 15.
    int frames = std::max(1, int(std::lround(e.duration * 60.0)));
    return frame >= e.frame && frame < e.frame + frames;
  }
  // Small epsilon: frame start times are sums of float steps.
  const double eps = 1e-6;
  // This stays true on all later frames as well; PreUpdate ends such an event on its second visit.
  if (e.duration <= 0) return t + eps >= e.at;  // one-shot: first frame at or after `at`
  return t + eps >= e.at && t + eps < e.at + e.duration;
}

void ScriptInputSystem::PreUpdate() {
  // Start of this frame on the run clock, which runs on while the game is paused behind an ad.
  Engine* engine = Engine::Current();
  double t = engine ? engine->runTime() - engine->runDeltaTime() : 0.0;
  // Counts this system's own updates from 0, so "frame": 0 is the first PreUpdate.
  int frame = frame_++;
  TakeDue(t, frame);
  // A working copy that keeps touches from other sources; it is written back only if a scripted
  // touch changed it.
  std::vector<Touch> touches = Input::touches();
  bool touchesChanged = false;
  for (size_t i : due_) {
    const ScriptEvent& e = events_[i];
    Live& l = live_[i];
    if (l.ended) continue;
    bool b = false, en = false;
    bool active = Active(e, t, frame, b, en);
    bool oneShot = e.duration <= 0 && e.kind != ScriptEvent::Kind::Touch;
    if (!l.started) {
      if (!active) continue;
      l.started = true;
      switch (e.kind) {
        case ScriptEvent::Kind::Key: Input::SetKey(e.key, true); break;
        case ScriptEvent::Kind::Axis: Input::SetVirtualAxis(e.name, e.value); break;
        case ScriptEvent::Kind::Button: Input::SetVirtualButton(e.name, true); break;
        case ScriptEvent::Kind::Mouse: Input::SetMouseButton(e.mouseButton, true); break;
        case ScriptEvent::Kind::Look:
          Input::AddVirtualAxisDelta("Mouse X", e.point.x);
          Input::AddVirtualAxisDelta("Mouse Y", e.point.y);
          break;
        case ScriptEvent::Kind::Click: Input::PushScriptedUIEvent({e.name, ScriptedUIEvent::Click}); break;
        case ScriptEvent::Kind::Press: Input::PushScriptedUIEvent({e.name, ScriptedUIEvent::Down}); break;
        case ScriptEvent::Kind::Touch:
          // The finger id is derived from the event's index, so later frames find this touch again
          // and overlapping scripted touches stay apart.
          touches.push_back({1000 + int(i), e.point, Vec2(0.f), TouchPhase::Began});
          Input::SetMousePosition(e.point);
          touchesChanged = true;
          break;
        case ScriptEvent::Kind::Text: Input::AddText(e.name); break;
        case ScriptEvent::Kind::Scroll: Input::AddScroll(e.value); break;
        case ScriptEvent::Kind::Quit:
          if (Engine* eng = Engine::Current()) eng->RequestQuit();
          break;
      }
      // One-frame actions: a press or hold of zero length releases next frame.
      if (oneShot && (e.kind == ScriptEvent::Kind::Click || e.kind == ScriptEvent::Kind::Text ||
                      e.kind == ScriptEvent::Kind::Scroll || e.kind == ScriptEvent::Kind::Quit ||
                      e.kind == ScriptEvent::Kind::Look))
        l.ended = true;
      continue;
    }
    if (active) {
      // Continuing: per-frame look deltas and touch motion.
      if (e.kind == ScriptEvent::Kind::Look) {
        Input::AddVirtualAxisDelta("Mouse X", e.point.x);
        Input::AddVirtualAxisDelta("Mouse Y", e.point.y);
      } else if (e.kind == ScriptEvent::Kind::Touch && e.hasTo && e.duration > 0) {
        // The position is computed from the start point each time, so rounding does not add up.
        // For [100, 600] to [200, 600] at 5.0 for 0.5, a frame starting at 5.25 has f = 0.5 and
        // lands on [150, 600]. The delta is taken before the position is overwritten.
        for (auto& tc : touches)
          if (tc.fingerId == 1000 + int(i)) {
            float f = float(std::clamp((t - e.at) / e.duration, 0.0, 1.0));
            Vec2 p = e.point + (e.to - e.point) * f;
            tc.deltaPosition = p - tc.position;
            tc.position = p;
            tc.phase = TouchPhase::Moved;
            Input::SetMousePosition(p);
            touchesChanged = true;
          }
      }
      // Still inside its hold, so nothing is released yet. A timed event of zero length falls
      // through instead, although Active still says true: a key with "at": 0.5 goes down on one
      // frame and up on the next.
      if (e.duration > 0 || e.frame >= 0) continue;
    }
    // Ending.
    l.ended = true;
    switch (e.kind) {
      case ScriptEvent::Kind::Key: Input::SetKey(e.key, false); break;
      case ScriptEvent::Kind::Axis: Input::SetVirtualAxis(e.name, 0.f); break;
      case ScriptEvent::Kind::Button: Input::SetVirtualButton(e.name, false); break;
      case ScriptEvent::Kind::Mouse: Input::SetMouseButton(e.mouseButton, false); break;
      case ScriptEvent::Kind::Press: Input::PushScriptedUIEvent({e.name, ScriptedUIEvent::Up}); break;
      case ScriptEvent::Kind::Touch:
        for (auto& tc : touches)
          if (tc.fingerId == 1000 + int(i)) {
            // The last active frame starts before the hold is over, so the motion stops short of
            // the target; this puts the release exactly on it.
            if (e.hasTo) tc.position = e.to;
            tc.phase = TouchPhase::Ended;
            touchesChanged = true;
          }
        break;
      default: break;
    }
  }
  // Removal waits until the loop is done, since the loop iterates over due_ itself.
  std::erase_if(due_, [&](size_t i) { return live_[i].ended; });
  if (touchesChanged) Input::SetTouches(std::move(touches));
}

// True once every event has ended, holds released included, and at once for an empty script. An
// event that has not come due yet keeps it false.
bool ScriptInputSystem::finished() const {
  for (auto& l : live_)
    if (!l.ended) return false;
  return true;
}

}  // namespace eng
