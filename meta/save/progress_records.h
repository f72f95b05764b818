// Progress kept in both stores: the daily reward's claim record and the chosen avatar. The save
// file holds each one beside what it pays or unlocks (so a claim and its coins, or an avatar and
// its unlock, are written together in one save), and the settings store keeps its own keys as a
// copy that is brought in line at start-up.
#pragma once
#include <cstdint>
#include <string>

class GData;

namespace progress {

// Settings keys. The save file carries the same records in `CurrentRewardDay` and
// `LastRewardTime` (the claim) and `Current_Player` (the avatar).
inline constexpr const char* kDayKey = "Daily_CurrentDay";       // claims made so far, 0..7
inline constexpr const char* kLastTimeKey = "Daily_LastTime";    // time of the last claim, as text
inline constexpr const char* kAvatarKey = "CurrentAvatar";       // index of the chosen avatar

// The calendar as stored: claims made and the time text of the last one (empty: none yet).
struct DailyRecord {
  int32_t day = 0;
  std::string lastTime;
  bool operator==(const DailyRecord&) const = default;
};

// The further of the two stores' records: a kill after the save and before the settings
// flush leaves the save one claim ahead, and an install from before the save kept the
// claim has it in the settings only. On equal days the save's time counts.
DailyRecord ReadDaily();

// One claim as one step: adds `coins` and stores `next` in the save file in a single write,
// then copies `next` into the settings store and flushes it. False, with nothing paid and
// nothing stored, when the save could not be written. Without game data only the settings
// store is written (and nothing is paid).
bool StoreClaim(const DailyRecord& next, int32_t coins);

// The chosen avatar: the save's when it names an unlocked avatar other than the first, else
// the settings store's when that names an unlocked one, else 0.
int32_t ReadAvatar();

// Chooses `index` as one step: when `unlock` is set its flag in `ModeArray` becomes 1 in the
// same save that stores the choice; then the settings key is written and flushed. False, with
// nothing changed, when the save could not be written or the index is outside `ModeArray`.
bool ChooseAvatar(int32_t index, bool unlock);

// Brings both stores to the records read above; called once by the registered game data
// after its start-up load. Writes only what differs.
void Reconcile(GData& data);

}  // namespace progress
