// Input recordings: the recorder that writes a windowed run's pumped events, the reader of the
// file, and the system that pushes them back into SDL's queue on their frames.
#include "platform/host/input_recording.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace eng {
namespace {

// Every kind the pump acts on, by its name in the file.
struct Kind {
  const char* name;
  Uint32 type;
};
// NameOf and TypeOf both search this table. A kind added here that carries fields also needs a
// case in ToSdl and in InputRecorder::Add, whose default branches handle none.
constexpr Kind kKinds[] = {
    {"keydown", SDL_KEYDOWN},         {"keyup", SDL_KEYUP},           {"text", SDL_TEXTINPUT},
    {"motion", SDL_MOUSEMOTION},      {"buttondown", SDL_MOUSEBUTTONDOWN}, {"buttonup", SDL_MOUSEBUTTONUP},
    {"wheel", SDL_MOUSEWHEEL},        {"fingerdown", SDL_FINGERDOWN}, {"fingermotion", SDL_FINGERMOTION},
    {"fingerup", SDL_FINGERUP},       {"window", SDL_WINDOWEVENT},    {"background", SDL_APP_WILLENTERBACKGROUND},
    {"foreground", SDL_APP_DIDENTERFOREGROUND}, {"quit", SDL_QUIT},
};

// Null marks a kind that is not recorded; InputRecorder::Add uses that as its filter.
const char* NameOf(Uint32 type) {
  for (const Kind& k : kKinds)
    if (k.type == type) return k.name;
  return nullptr;
}

std::optional<Uint32> TypeOf(const std::string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return k.type;
  return std::nullopt;
}

// Bytes as lowercase hex, and back (nullopt for anything but pairs of hex digits).
std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The high half of the byte comes first, so 0x3F is written as "3f", the order FromHex reads.
  for (uint8_t b : bytes) out += kDigits[b >> 4], out += kDigits[b & 15];
  return out;
}

std::optional<std::vector<uint8_t>> FromHex(const std::string& text) {
  // Gives -1 for anything else, uppercase A to F included, so only the form ToHex writes is
  // accepted.
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  // An odd length cannot be whole bytes. Empty text passes and gives an empty list, which is how
  // an empty file comes back.
  if (text.size() % 2) return std::nullopt;
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = digit(text[2 * i]), lo = digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = uint8_t(hi * 16 + lo);
  }
  return out;
}

// A file name of the data folder's top level: no separators, no "." or "..".
bool PlainName(const std::string& n) {
  // Both slashes are refused whatever the platform, and so is an embedded NUL, at which a C string
  // would end the name early.
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
         n.find('\0') == std::string::npos;
}

// Sets ev[key] = v unless v is 0 (a missing field reads as 0).
template <class T>
void Put(Json& ev, const char* key, T v) {
  if (v != T(0)) ev[key] = v;
}

// A field of a recorded event: a finite number within a bound no device reaches.
// A device, finger or mouse id: any whole number (SDL marks its copies with ids such as 2^32 - 1).
bool Id(const Json& ev, const char* key, int64_t& out) {
  auto it = ev.find(key);
  if (it == ev.end()) return out = 0, true;
  // Ids are read as 64-bit integers rather than through Num, whose 1e9 bound would refuse 2^32 - 1
  // and whose double cannot hold every large id exactly.
  if (!it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

bool Num(const Json& ev, const char* key, double& out) {
  auto it = ev.find(key);
  if (it == ev.end()) return out = 0, true;
  // The comparison is negated so that NaN, which fails every comparison, is refused too. The bound
  // also keeps the later casts to int in range, as 1e9 is below 2^31 - 1.
  if (!it->is_number() || !(std::fabs(it->get<double>()) <= 1e9)) return false;
  out = it->get<double>();
  return true;
}

// The SDL event a recorded one stands for; false when its fields are malformed.
bool ToSdl(const Json& ev, SDL_Event& e) {
  // Fields that a case below does not set stay 0.
  SDL_zero(e);
  std::optional<Uint32> type = ev.contains("sdl") && ev["sdl"].is_string() ? TypeOf(ev["sdl"].get<std::string>())
                                                                           : std::nullopt;
  if (!type) return false;
  e.type = *type;
  double a = 0, b = 0, c = 0, d = 0, n = 0;
  int64_t w = 0, f = 0;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Checked before the cast, so the scancode stays inside SDL's enumeration.
      if (!Num(ev, "scancode", a) || !Num(ev, "repeat", b) || a < 0 || a >= double(int(SDL_NUM_SCANCODES))) return false;
      e.key.keysym.scancode = SDL_Scancode(int(a));
      e.key.repeat = Uint8(b != 0);
      e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      return true;
    case SDL_TEXTINPUT: {
      if (!ev.contains("text") || !ev["text"].is_string()) return false;
      const std::string t = ev["text"].get<std::string>();
      // A text exactly as long as the buffer is refused as well, because the copy below also
      // writes the terminating NUL.
      if (t.size() >= sizeof e.text.text) return false;
      std::memcpy(e.text.text, t.c_str(), t.size() + 1);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!Id(ev, "which", w) || !Num(ev, "x", a) || !Num(ev, "y", b) || !Num(ev, "dx", c) || !Num(ev, "dy", d))
        return false;
      e.motion.which = Uint32(w);
      e.motion.x = int(a), e.motion.y = int(b), e.motion.xrel = int(c), e.motion.yrel = int(d);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!Id(ev, "which", w) || !Num(ev, "button", n) || !Num(ev, "x", a) || !Num(ev, "y", b)) return false;
      e.button.which = Uint32(w);
      e.button.button = Uint8(n);
      e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(a), e.button.y = int(b);
      return true;
    case SDL_MOUSEWHEEL:
      if (!Id(ev, "which", w) || !Num(ev, "y", a)) return false;
      e.wheel.which = Uint32(w);
      e.wheel.y = int(a);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (!Id(ev, "device", w) || !Id(ev, "finger", f) || !Num(ev, "x", a) || !Num(ev, "y", b)) return false;
      e.tfinger.touchId = SDL_TouchID(w);
      e.tfinger.fingerId = SDL_FingerID(f);
      // SDL gives finger positions as fractions of the window, so they stay floats where mouse
      // positions become whole pixels.
      e.tfinger.x = float(a), e.tfinger.y = float(b);
      return true;
    case SDL_WINDOWEVENT:
      if (!Num(ev, "event", a) || !Num(ev, "data1", b) || !Num(ev, "data2", c)) return false;
      e.window.event = Uint8(a);
      e.window.data1 = int(b), e.window.data2 = int(c);
      return true;
    // Background, foreground and quit carry no fields; the type alone is the event.
    default: return true;
  }
}

}  // namespace

// Multiplies in double and narrows once at the end, so a given count always yields the same float:
// 16667 gives about 0.016667.
float StepSeconds(int64_t microseconds) { return float(double(microseconds) * 1e-6); }

// Has three outcomes: a recording; nullopt with a message for a malformed one; and nullopt with an
// empty error for a document that has no "recording" key at all. Clearing the error first is what
// lets a caller tell the last two apart. Everything is checked here, so a bad step or event fails
// the whole document before any of it is played.
std::optional<InputRecording> ParseInputRecording(const Json& doc, std::string* error) {
  auto fail = [&](const std::string& m) -> std::optional<InputRecording> {
    if (error) *error = "recording: " + m;
    return std::nullopt;
  };
  if (error) error->clear();
  if (!doc.is_object() || !doc.contains("recording")) return std::nullopt;
  const Json& h = doc["recording"];
  if (!h.is_object()) return fail("the header is not an object");
  InputRecording r;
  // The JSON parser stores a literal without sign or fraction as unsigned, so -1 and 1.0 are both
  // refused.
  if (!h.contains("seed") || !h["seed"].is_number_unsigned()) return fail("\"seed\" must be a whole number >= 0");
  r.seed = h["seed"].get<uint64_t>();
  if (!h.contains("clock") || !h["clock"].is_number() || !(std::fabs(h["clock"].get<double>()) < 1e12))
    return fail("\"clock\" must be seconds since 1970");
  r.clockUtc = h["clock"].get<double>();
  // From here on, a missing optional key leaves the field at InputRecording's own default.
  if (h.contains("size")) {
    const Json& s = h["size"];
    // The limits are tested on 64-bit values, before the narrowing to int could wrap a huge number
    // into range.
    if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
        s[0].get<int64_t>() < 16 || s[0].get<int64_t>() > 16384 || s[1].get<int64_t>() < 16 || s[1].get<int64_t>() > 16384)
      return fail("\"size\" must be [width, height] in pixels");
    r.width = s[0].get<int>(), r.height = s[1].get<int>();
  }
  if (h.contains("touch")) {
    if (!h["touch"].is_boolean()) return fail("\"touch\" must be true or false");
    r.touch = h["touch"].get<bool>();
  }
  for (auto [key, field] : {std::pair{"scene", &r.scene}, {"ads", &r.ads}, {"remote_config", &r.remoteConfig}}) {
    if (!h.contains(key)) continue;
    if (!h[key].is_string()) return fail(std::string("\"") + key + "\" must be a string");
    *field = h[key].get<std::string>();
  }
  if (h.contains("signal")) {
    if (!h["signal"].is_number_integer() || h["signal"].get<int64_t>() < 0 || h["signal"].get<int64_t>() > 64)
      return fail("\"signal\" must be a signal number");
    r.quitSignal = h["signal"].get<int>();
  }
  if (h.contains("data")) {
    if (!h["data"].is_object()) return fail("\"data\" must map file names to hex bytes");
    for (auto& [name, hex] : h["data"].items()) {
      // A value that is not a string becomes nullopt as well, so the next line needs one test for
      // both mistakes.
      std::optional<std::vector<uint8_t>> bytes = hex.is_string() ? FromHex(hex.get<std::string>()) : std::nullopt;
      if (!PlainName(name) || !bytes) return fail("data file '" + name + "' must be a plain name with hex bytes");
      r.data[name] = std::move(*bytes);
    }
  }
  if (h.contains("kept_world")) {
    if (!h["kept_world"].is_boolean()) return fail("\"kept_world\" must be true or false");
    r.keptWorld = h["kept_world"].get<bool>();
  }
  if (h.contains("device")) {
    if (!h["device"].is_object()) return fail("\"device\" must be an object");
    r.device = h["device"];
  }
  if (!h.contains("steps_us") || !h["steps_us"].is_array()) return fail("\"steps_us\" must be a list of microseconds");
  r.stepsUs.reserve(h["steps_us"].size());
  for (const Json& s : h["steps_us"]) {
    if (!s.is_number_integer() || s.get<int64_t>() < 0 || s.get<int64_t>() > 10'000'000)
      return fail("a step is not a whole number of microseconds in 0..10 s");
    r.stepsUs.push_back(s.get<int64_t>());
  }
  if (doc.contains("events")) {
    if (!doc["events"].is_array()) return fail("\"events\" must be a list");
    // Starting at 0 also refuses negative frames. Equal frames are fine: 3, 3, 5 passes, while 3,
    // 2 fails. RecordedInputSystem::PreUpdate relies on this order, as it stops at the first event
    // of a later frame.
    int64_t last = 0;
    for (const Json& ev : doc["events"]) {
      if (!ev.is_object() || !ev.contains("sdl")) continue;  // scripted events play as a script
      // Filled only to prove that the event converts; the JSON form is what is kept, and PreUpdate
      // converts it again.
      SDL_Event e;
      if (!ev.contains("frame") || !ev["frame"].is_number_integer() || ev["frame"].get<int64_t>() < last ||
          ev["frame"].get<int64_t>() > INT32_MAX || !ToSdl(ev, e))
        return fail("event " + ev.dump() + " is malformed or out of frame order");
      last = ev["frame"].get<int64_t>();
      r.events.push_back(ev);
    }
  }
  return r;
}

Json RecordingToJson(const InputRecording& r) {
  // A braced list of pairs that each start with a string becomes a JSON object, while the two
  // numbers of "size" become an array.
  Json h = {{"seed", r.seed}, {"clock", r.clockUtc}, {"size", {r.width, r.height}}, {"touch", r.touch}, {"scene", r.scene}};
  if (!r.ads.empty()) h["ads"] = r.ads;
  if (!r.remoteConfig.empty()) h["remote_config"] = r.remoteConfig;
  if (r.quitSignal) h["signal"] = r.quitSignal;
  if (r.keptWorld) h["kept_world"] = true;
  // Made an object explicitly, since a default Json is null and the parser would refuse that for a
  // run without data files.
  Json data = Json::object();
  for (const auto& [name, bytes] : r.data) data[name] = ToHex(bytes);
  h["data"] = std::move(data);
  h["device"] = r.device;
  h["steps_us"] = r.stepsUs;
  return {{"recording", std::move(h)}, {"events", r.events}};
}

// Keeps the header's settings but drops its steps and events, so a header taken from an earlier
// recording starts an empty one.
InputRecorder::InputRecorder(InputRecording header) : rec_(std::move(header)) {
  rec_.stepsUs.clear();
  rec_.events.clear();
}

void InputRecorder::Add(const SDL_Event& e, int frame) {
  const char* kind = NameOf(e.type);
  if (!kind) return;
  if (e.type == SDL_MOUSEMOTION && !rec_.events.empty()) {
    // The pump keeps the last position and adds the moves up: one motion stands for a run of them.
    Json& prev = rec_.events.back();
    // Only the newest event is compared, so a click, another mouse or a new frame ends the run and
    // the order of moves and clicks survives.
    if (prev["frame"] == frame && prev["sdl"] == "motion" && prev.value("which", int64_t(0)) == int64_t(e.motion.which)) {
      const int dx = prev.value("dx", 0) + e.motion.xrel, dy = prev.value("dy", 0) + e.motion.yrel;
      // Erased first because Put writes nothing for 0: moves of 3 and then -3 add up to 0, and the
      // old 3 would otherwise remain.
      prev.erase("dx"), prev.erase("dy");
      // The position is absolute, so the latest one replaces the earlier, while the deltas add up.
      prev["x"] = e.motion.x, prev["y"] = e.motion.y;
      Put(prev, "dx", dx), Put(prev, "dy", dy);
      return;
    }
  }
  Json ev = {{"frame", frame}, {"sdl", kind}};
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ev["scancode"] = int(e.key.keysym.scancode);
      Put(ev, "repeat", int(e.key.repeat));
      break;
    case SDL_TEXTINPUT: ev["text"] = std::string(e.text.text); break;
    case SDL_MOUSEMOTION:
      Put(ev, "which", int64_t(e.motion.which));
      ev["x"] = e.motion.x, ev["y"] = e.motion.y;
      Put(ev, "dx", e.motion.xrel), Put(ev, "dy", e.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Put(ev, "which", int64_t(e.button.which));
      ev["button"] = int(e.button.button);
      ev["x"] = e.button.x, ev["y"] = e.button.y;
      break;
    case SDL_MOUSEWHEEL:
      Put(ev, "which", int64_t(e.wheel.which));
      ev["y"] = e.wheel.y;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev["device"] = int64_t(e.tfinger.touchId);
      ev["finger"] = int64_t(e.tfinger.fingerId);
      ev["x"] = e.tfinger.x, ev["y"] = e.tfinger.y;
      break;
    case SDL_WINDOWEVENT:
      ev["event"] = int(e.window.event);
      Put(ev, "data1", e.window.data1), Put(ev, "data2", e.window.data2);
      break;
    default: break;
  }
  rec_.events.push_back(std::move(ev));
}

// The events must be in frame order and each have a whole "frame", as ParseInputRecording ensures.
// SDL counts subsystem starts, so the destructor gives back this one only if it succeeded.
RecordedInputSystem::RecordedInputSystem(std::vector<Json> events) : events_(std::move(events)) {
  sdlEvents_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (!sdlEvents_) Log::Error(std::string("Recorded input: SDL's event queue is unavailable: ") + SDL_GetError());
}

RecordedInputSystem::~RecordedInputSystem() {
  if (sdlEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Pushes every event that is due and leaves next_ at the first later one. With events on frames 0,
// 0 and 2, frame 0 pushes two, frame 1 none and frame 2 the last.
void RecordedInputSystem::PreUpdate() {
  // The frame the engine is running, as the recording pump read it.
  const Engine* engine = Engine::Current();
  const int64_t frame = engine ? engine->frameCount() : 0;
  // Testing for "at or before" the frame, not equality, delivers an event late if its frame was
  // passed over, instead of blocking those behind it. next_ moves on even when a push fails, so
  // nothing is tried twice.
  for (; next_ < events_.size() && events_[next_]["frame"].get<int64_t>() <= frame; ++next_) {
    SDL_Event e;
    // SDL returns 0 when an event filter drops the event, which passes silently; only a negative
    // result is a failure.
    if (ToSdl(events_[next_], e) && SDL_PushEvent(&e) < 0)
      Log::Warning(std::string("Recorded input: an event could not be replayed: ") + SDL_GetError());
  }
}

}  // namespace eng
