// Progress kept in both stores: reading the further record, the one-step writes, the start-up sync.
#include "meta/save/progress_records.h"

#include "meta/save/gdata.h"
#include "platform/core/log.h"
#include "platform/storage/settings.h"

using eng::Settings;

namespace progress {
namespace {

DailyRecord FromSettings() { return {Settings::GetInt(kDayKey, 0), Settings::GetString(kLastTimeKey, "")}; }

// An absent time text reads as empty here, so the comparisons below treat the two alike.
DailyRecord FromSave(const GData& d) { return {d.CurrentRewardDay.Value(), d.LastRewardTime.Value().value_or("")}; }

// The higher day wins. On equal days the save wins unless its time is empty: saved {3, ""} against
// settings {3, "t"} gives the settings record, while settings at day 2 would lose to it.
DailyRecord Further(const DailyRecord& saved, const DailyRecord& settings) {
  if (settings.day > saved.day) return settings;
  if (saved.day == settings.day && saved.lastTime.empty()) return settings;
  return saved;
}

void CopyToSettings(const DailyRecord& r) {
  Settings::SetInt(kDayKey, r.day);
  Settings::SetString(kLastTimeKey, r.lastTime);
}

// The range check comes first because the index may come straight from a store; a flag other than
// 1 counts as locked.
bool Unlocked(const GData& d, int32_t index) {
  const GData::IntArray& flags = d.ModeArray.Value();
  return index >= 0 && index < int32_t(flags.size()) && flags[std::size_t(index)] == 1;
}

}  // namespace

DailyRecord ReadDaily() {
  const DailyRecord settings = FromSettings();
  if (!GData::Instance) return settings;
  return Further(FromSave(*GData::Instance), settings);
}

bool StoreClaim(const DailyRecord& next, int32_t coins) {
  if (GData* d = GData::Instance) {
    const bool saved = d->Transact([&] {
      if (coins != 0) d->Coins.SetValue(d->Coins.Value() + coins);
      d->CurrentRewardDay.SetValue(next.day);
      d->LastRewardTime.SetValue(next.lastTime);
    });
    if (!saved) {
      eng::Log::Error("Daily reward not stored: the save file could not be written; nothing was paid");
      return false;
    }
  }
  // The settings follow only a successful save. Written first, they could hold a claim whose coins
  // were never stored, and Further would then take that claim as made.
  CopyToSettings(next);
  // A failed flush leaves the settings behind the save, which the next start reads past.
  Settings::Save();
  return true;
}

int32_t ReadAvatar() {
  const int32_t stored = Settings::GetInt(kAvatarKey, 0);
  const GData* d = GData::Instance;
  if (!d) return stored;
  const int32_t saved = d->Current_Player.Value();
  // A saved 0 is also the default, so it does not outrank the settings: saved 0 with an unlocked 2
  // in the settings gives 2.
  if (saved != 0 && Unlocked(*d, saved)) return saved;
  return Unlocked(*d, stored) ? stored : 0;
}

bool ChooseAvatar(int32_t index, bool unlock) {
  if (GData* d = GData::Instance) {
    // `unlock` waives only the flag test, not the range test, so SetArrayValue below gets an index
    // it accepts.
    if (index < 0 || index >= int32_t(d->ModeArray.Value().size()) || (!unlock && !Unlocked(*d, index))) {
      eng::Log::Error("Avatar " + std::to_string(index) + " cannot be chosen: it is not an unlocked avatar");
      return false;
    }
    const bool saved = d->Transact([&] {
      if (unlock) d->SetArrayValue(d->ModeArray, index, 1);
      d->Current_Player.SetValue(index);
    });
    if (!saved) {
      eng::Log::Error("Avatar " + std::to_string(index) + " not chosen: the save file could not be written");
      return false;
    }
  }
  Settings::SetInt(kAvatarKey, index);
  Settings::Save();
  return true;
}

void Reconcile(GData& data) {
  const DailyRecord daily = Further(FromSave(data), FromSettings());
  // ReadAvatar goes through GData::Instance, so `data` must be the registered object.
  const int32_t avatar = ReadAvatar();
  bool settingsChanged = false;
  if (FromSave(data) != daily || data.Current_Player.Value() != avatar) {
    const bool saved = data.Transact([&] {
      // Tested again so that a change of avatar alone does not turn an absent time text into an
      // empty one.
      if (FromSave(data) != daily) {
        data.CurrentRewardDay.SetValue(daily.day);
        data.LastRewardTime.SetValue(daily.lastTime);
      }
      if (data.Current_Player.Value() != avatar) data.Current_Player.SetValue(avatar);
    });
    if (!saved) eng::Log::Warning("The claim record and avatar could not be copied into the save file");
  }
  // Runs even after a failed save: the settings then keep the further record for the next start to
  // pick up.
  if (FromSettings() != daily) {
    CopyToSettings(daily);
    settingsChanged = true;
  }
  if (Settings::GetInt(kAvatarKey, 0) != avatar) {
    Settings::SetInt(kAvatarKey, avatar);
    settingsChanged = true;
  }
  if (settingsChanged) Settings::Save();
}

}  // namespace progress
