// DailyReward: the 24-hour rule, the panel's status and the claim.
#include "meta/menus/daily_reward.h"

#include <cmath>
#include <cstdio>

#include "meta/audio/audio_manager_new.h"
#include "meta/loading/loading.h"
#include "meta/menus/main_menu.h"
#include "meta/save/gdata.h"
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

DailyReward::State DailyReward::Read() {
  State st;
  st.day = Settings::GetInt(kDayKey, 0);
  const std::string last = Settings::GetString(kLastTimeKey, "");
  // Checked before the time, so a finished calendar never becomes due again, whatever time is
  // stored.
  if (st.day > kDays - 1) {
    st.status = "All rewards claimed!";
    return st;
  }
  if (last.empty()) {
    st.due = true;
    st.status = "Day 1 Reward Available!";
    return st;
  }
  std::optional<int64_t> lastTime = ParseTime(last);
  if (!lastTime) {
    // A hand-edited store or another format: better an early reward than a locked calendar.
    eng::Log::Warning("Daily reward: stored time \"" + last + "\" is not in the form MM/dd/yyyy HH:mm:ss; the reward counts as due");
  }
  // An unreadable time is given exactly 24 hours elapsed, enough to count as due.
  const double elapsed = lastTime ? eng::WallClock::NowUtc() - double(*lastTime) : kHoursBetweenClaims * 3600.0;
  if (!lastTime || elapsed / 3600.0 >= kHoursBetweenClaims) {
    st.due = true;
    st.status = "Day " + std::to_string(st.day + 1) + " Reward Available!";
    return st;
  }
  // Components of the remaining span; a clock set back leaves more than a day, of which the
  // hours beyond whole days are shown.
  const int64_t remaining = int64_t(std::floor(kHoursBetweenClaims * 3600.0 - elapsed));
  char buf[64];
  // Claimed 23.5 hours ago, 1800 seconds remain: "00:30:00". With the clock 2 hours behind the
  // claim, 26 hours remain and show as "02:00:00".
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
  const int day = Settings::GetInt(kDayKey, 0);
  // The claim button only shows while a claim is possible; a stray call past the calendar pays nothing.
  const int32_t reward = day >= 0 && day < int(dailyRewards.size()) ? dailyRewards[day] : 0;
  if (GData* data = GData::Instance) {
    data->Coins.SetValue(data->Coins.Value() + reward);
    if (mainMenu) mainMenu->SetCoinsText();
  }
  // The stored form has no fractions, so the time is cut to whole seconds. Time and count must
  // both be written before the refresh below, which would otherwise still find the reward due.
  Settings::SetString(kLastTimeKey, FormatTime(int64_t(std::floor(eng::WallClock::NowUtc()))));
  Settings::SetInt(kDayKey, day + 1);
  Settings::Save();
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
