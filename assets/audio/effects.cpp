// The effects by name: the recipe table, clips made now (tests, tools) and clips made on first
// play on a worker thread (the game).
#include "assets/audio/game_sounds.h"

#include <memory>

#include "assets/audio/recipes.h"
#include "platform/core/log.h"

namespace sounds {

namespace {

// Maps effect names to synthesised clips through one constant table. Find picks a row, Render runs
// its fill function on a fresh buffer, and ToClip wraps the result; DeferredEffect instead hands
// that rendering to the clip as a callback. A row's last number, where present, must equal the
// overlap its fill function passes to CloseLoop, since DeferredEffect works out the clip's length
// from it. Row order is also the order GameEffects returns.
constexpr Recipe kRecipes[] = {
    {"Button", 1, 0.09, FillButton, false},
    {"Dig", 1, 0.36, FillDig, false},
    {"Notification", 1, 1.1, FillNotification, false},
    {"Task", 1, 1.5, FillTask, false},
    {"WarningLoop", 1, 1.0, FillWarningLoop, true},
    {"CreatureJump", 1, 0.32, FillCreatureJump, false},
    {"CreatureClick", 1, 0.18, FillCreatureClick, false},
    {"CreatureShoot", 1, 0.26, FillCreatureShoot, false},
    {"CreatureHurt", 1, 0.45, FillCreatureHurt, false},
    {"PortalHum", 2, 4.0, FillPortalHum, true},
    {"PortalOrb", 2, 3.0 + 0.5, FillPortalOrb, true, 0.5f},
    {"Crackling", 2, 3.0 + 0.4, FillCrackling, true, 0.4f},
    {"PortalFlash", 2, 1.4, FillPortalFlash, false},
    {"Implode", 2, 1.3, FillImplode, false},
    {"RuneBlast", 2, 1.6, FillRuneBlast, false},
    {"Place", 1, 0.22, FillPlace, false},
    {"BreakStone", 1, 0.5, FillBreakStone, false},
    {"BreakWood", 1, 0.45, FillBreakWood, false},
    {"BreakEarth", 1, 0.4, FillBreakEarth, false},
    {"BreakGlass", 1, 0.6, FillBreakGlass, false},
    {"StepStone", 1, 0.12, FillStepStone, false},
    {"StepWood", 1, 0.14, FillStepWood, false},
    {"StepEarth", 1, 0.16, FillStepEarth, false},
    {"StepGlass", 1, 0.14, FillStepGlass, false},
    {"Jump", 1, 0.2, FillJump, false},
    {"Land", 1, 0.25, FillLand, false},
    {"Hurt", 1, 0.35, FillHurt, false},
    {"LowHealth", 1, 1.0, FillLowHealth, true},
};

// Exact, case-sensitive match; the first row wins, so a duplicate name further down would never be
// found. The pointer refers to static data and stays valid.
const Recipe* Find(std::string_view name) {
  for (const Recipe& r : kRecipes)
    if (r.name == name) return &r;
  return nullptr;
}

// The buffer starts at the row's full length, but a fill that calls CloseLoop leaves it shorter:
// PortalOrb starts at 3.5 s and ends at 3 s.
Buffer Render(const Recipe& r) {
  Buffer b(r.channels, r.seconds);
  r.fill(b);
  return b;
}

// Gives null for an unknown name without logging; EffectByName adds the warning.
eng::AudioClipPtr Now(std::string_view name) {
  const Recipe* r = Find(name);
  return r ? ToClip(std::string(r->name), Render(*r)) : nullptr;
}

}  // namespace

std::span<const Recipe> Recipes() { return kRecipes; }

// These names must match the table's spelling: after a row is renamed, its function still compiles
// but returns null silently.
eng::AudioClipPtr Button() { return Now("Button"); }
eng::AudioClipPtr Dig() { return Now("Dig"); }
eng::AudioClipPtr Notification() { return Now("Notification"); }
eng::AudioClipPtr Task() { return Now("Task"); }
eng::AudioClipPtr WarningLoop() { return Now("WarningLoop"); }
eng::AudioClipPtr CreatureJump() { return Now("CreatureJump"); }
eng::AudioClipPtr CreatureClick() { return Now("CreatureClick"); }
eng::AudioClipPtr CreatureShoot() { return Now("CreatureShoot"); }
eng::AudioClipPtr CreatureHurt() { return Now("CreatureHurt"); }
eng::AudioClipPtr PortalHum() { return Now("PortalHum"); }
eng::AudioClipPtr PortalOrb() { return Now("PortalOrb"); }
eng::AudioClipPtr Crackling() { return Now("Crackling"); }
eng::AudioClipPtr PortalFlash() { return Now("PortalFlash"); }
eng::AudioClipPtr Implode() { return Now("Implode"); }
eng::AudioClipPtr RuneBlast() { return Now("RuneBlast"); }

// Renders the whole table on the calling thread, and carries each row's loop flag along with its
// clip.
std::vector<NamedSound> GameEffects() {
  std::vector<NamedSound> out;
  for (const Recipe& r : kRecipes) out.push_back({std::string(r.name), ToClip(std::string(r.name), Render(r)), r.loop});
  return out;
}

eng::AudioClipPtr EffectByName(std::string_view name) {
  eng::AudioClipPtr c = Now(name);
  if (!c) eng::Log::Warning("sounds: no effect named \"" + std::string(name) + "\"");
  return c;
}

// Checks the name at once, so a wrong one is reported here and not at first play.
eng::AudioClipPtr DeferredEffect(std::string_view name) {
  const Recipe* r = Find(name);
  if (!r) {
    eng::Log::Warning("sounds: no effect named \"" + std::string(name) + "\"");
    return nullptr;
  }
  const Recipe recipe = *r;  // constant data, copied for the worker
  // As Buffer counts, less what CloseLoop cuts.
  const auto frames = static_cast<int64_t>(static_cast<size_t>(recipe.seconds * kRate)) -
                      static_cast<int64_t>(recipe.overlap * kRate);
  // The frame count is declared before any samples exist, so it has to agree with what the
  // callback later renders. For Crackling that is 3.4 s less 0.4 s, or 3 s of frames.
  return std::make_shared<eng::AudioClip>(std::string(recipe.name), recipe.channels, kRate, frames,
                                          [recipe] { return Render(recipe).s; });
}

}  // namespace sounds
