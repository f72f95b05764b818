// DailyReward: the 24-hour rule, the panel's status and the claim.
#include "meta/menus/daily_reward.h"

#include <cmath>
#include <cstdio>

#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/menus/main_menu.h"
#include "meta/save/gdata.h"
#include "meta/save/progress_records.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/storage/settings.h"

using eng::Settings;

// Runs a claim calendar from two stored values, the claim count and the text of the last claim
// time. Read turns them into a state, and both the panel refresh and the due check go through it.
// Claim pays the coins, stores the new time and count and then refreshes the panel, which reads
// the store again. FormatTime and ParseTime must agree on the text form, or a stored time becomes
// unreadable and the reward counts as due.
std::string DailyReward::FormatTime(int64_t utcSeconds) {
  eng::WallClock::Fields f = eng::WallClock::ToFields(utcSeconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", f.month, f.day, f.year, f.hour, f.minute, f.second);
  return buf;
}

std::optional<int64_t> DailyReward::ParseTime(const std::string& s) {
  // MM/dd/yyyy HH:mm:ss, exactly.
  if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  int v[6];
  const size_t pos[6] = {0, 3, 6, 11, 14, 17}, len[6] = {2, 2, 4, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    v[i] = 0;
    for (size_t k = pos[i]; k < pos[i] + len[i]; ++k) {
      if (s[k] < '0' || s[k] > '9') return std::nullopt;
      v[i] = v[i] * 10 + (s[k] - '0');
    }
  }
  // The text holds month, day, year, while FromFields takes the year first, hence v[2], v[0],
  // v[1].
  return eng::WallClock::FromFields(v[2], v[0], v[1], v[3], v[4], v[5]);
}

namespace {
// The current UTC time in whole seconds, when it can be stored and read back as the same time.
std::optional<int64_t> StorableNow() {
  const double now = std::floor(eng::WallClock::NowUtc());
  if (!(now > -1e15 && now < 1e15)) return std::nullopt;
  const int64_t secs = int64_t(now);
  if (DailyReward::ParseTime(DailyReward::FormatTime(secs)) != secs) return std::nullopt;
  return secs;
}
}  // namespace

DailyReward::State DailyReward::Read() {
  State st;
  progress::DailyRecord rec = progress::ReadDaily();
  st.day = rec.day;
  if (st.day > kDays - 1) {
    st.status = "All rewards claimed!";
    return st;
  }
  const std::optional<int64_t> now = StorableNow();
  if (!now) {
    // A claim now could not be stored, so it would be due again at once: nothing is paid.
    eng::Log::Warning("Daily reward: the clock's time cannot be stored; no reward until the clock is right");
    st.status = "Daily reward unavailable: check the date";
    return st;
  }
  std::optional<int64_t> lastTime;
  if (!rec.lastTime.empty()) {
    lastTime = ParseTime(rec.lastTime);
    // A hand-edited store or another format: better an early reward than a locked calendar.
    if (!lastTime)
      eng::Log::Warning("Daily reward: stored time \"" + rec.lastTime + "\" is not in the form MM/dd/yyyy HH:mm:ss; the reward counts as due");
  }
  const double exactNow = eng::WallClock::NowUtc();
  if (lastTime && double(*lastTime) > exactNow) {
    // A claim made while the clock was ahead: the next one comes 24 hours from now, not from a
    // moment that may be years away, so the record moves back to now.
    eng::Log::Warning("Daily reward: the last claim (" + rec.lastTime + ") is later than now; counting 24 hours from now");
    rec.lastTime = FormatTime(*now);
    lastTime = *now;
    progress::StoreClaim(rec, 0);
  }
  const double elapsed = lastTime ? exactNow - double(*lastTime) : kHoursBetweenClaims * 3600.0;
  if (!lastTime || elapsed / 3600.0 >= kHoursBetweenClaims) {
    st.due = true;
    // The day named is the day the claim pays, also when the stored time is empty.
    st.status = "Day " + std::to_string(st.day + 1) + " Reward Available!";
    return st;
  }
  const int64_t remaining = int64_t(std::floor(kHoursBetweenClaims * 3600.0 - elapsed));
  char buf[64];
  std::snprintf(buf, sizeof buf, "Next reward in: %02d:%02d:%02d", int(remaining / 3600 % 24), int(remaining / 60 % 60),
                int(remaining % 60));
  st.status = buf;
  return st;
}

void DailyReward::OnEnable() { UpdateDailyRewardUI(); }

void DailyReward::UpdateDailyRewardUI() {
  for (auto& obj : rewardObjects)
    if (obj && obj->transform().childCount() > 0) obj->transform().GetChild(0)->gameObject()->SetActive(false);
  const State st = Read();
  if (statusText) statusText->SetText(st.status);
  if (st.day > kDays - 1) {
    if (claimButton) claimButton->SetActive(false);
    return;
  }
  if (st.due) {
    if (claimButton) claimButton->SetActive(true);
    // Hides the whole row first so that only the due day's object is left showing; a count of 2
    // shows index 2, the third day.
    for (auto& obj : rewardObjects)
      if (obj) obj->SetActive(false);
    if (st.day >= 0 && st.day < int(rewardObjects.size()) && rewardObjects[st.day]) rewardObjects[st.day]->SetActive(true);
  } else if (claimButton) {
    claimButton->SetActive(false);
  }
}

void DailyReward::Claim() {
  PlayButtonSound();
  const progress::DailyRecord rec = progress::ReadDaily();
  const std::optional<int64_t> now = StorableNow();
  if (!now) {
    eng::Log::Error("Daily reward not claimed: the clock's time cannot be stored");
    UpdateDailyRewardUI();
    return;
  }
  // The claim button only shows while a claim is possible; a stray call past the calendar pays nothing.
  const int32_t reward = rec.day >= 0 && rec.day < int(dailyRewards.size()) ? dailyRewards[rec.day] : 0;
  // Coins and the claim record go to disk in one write; a failed one pays and records nothing.
  if (!progress::StoreClaim({rec.day + 1, FormatTime(*now)}, GData::Instance ? reward : 0)) {
    UpdateDailyRewardUI();
    return;
  }
  if (mainMenu && GData::Instance) mainMenu->SetCoinsText();
  UpdateDailyRewardUI();
  CloseThroughOverlay();
}

void DailyReward::Close() {
  PlayButtonSound();
  CloseThroughOverlay();
}

void DailyReward::CheckAndOpenPanel() {
  if (!IsRewardDue()) return;
  if (mainMenu && mainMenu->dailyRewardPanel) mainMenu->dailyRewardPanel->SetActive(true);
}

void DailyReward::PlayButtonSound() {
  if (AudioManagerNew::Instance) AudioManagerNew::Instance->Play("Button");
}

void DailyReward::CloseThroughOverlay() {
  if (!mainMenu || !mainMenu->LoadingPanel) return;
  // The overlay hides the reward panel at the end of its run, not at once; the null means that
  // nothing is shown in its place.
  if (Loading* l = mainMenu->LoadingPanel->GetComponent<Loading>()) l->ShowDummyLoading(mainMenu->dailyRewardPanel.get(), nullptr);
}
