// DailyReward: the seven-claim reward calendar of the main menu. One claim in any 24 hours pays
// the next amount of `dailyRewards`; the seventh claim ends the calendar for good. The claim
// count and the time of the last claim live in the settings store, the coins in the game data.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meta/save/progress_records.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

class MainMenu;

class DailyReward : public eng::Component {
 public:
  // Settings keys: claims made so far (0..7), and the UTC time of the last claim as text.
  // The save file keeps the same record beside the coins (meta/save/progress_records.h).
  static constexpr const char* kDayKey = progress::kDayKey;
  static constexpr const char* kLastTimeKey = progress::kLastTimeKey;
  static constexpr int kDays = 7;
  static constexpr double kHoursBetweenClaims = 24.0;

  std::vector<eng::Ref<eng::GameObject>> rewardObjects;  // one per day, index 0 = day 1
  eng::Ref<eng::GameObject> claimButton;
  eng::Ref<eng::Text> statusText;  // optional
  std::vector<int32_t> dailyRewards{100, 200, 300, 400, 500, 600, 1000};  // coins per claim
  eng::Ref<MainMenu> mainMenu;

  // Runs when the panel starts and every time it is shown.
  void OnEnable() override;

  void UpdateDailyRewardUI();
  void Claim();
  void Close();
  void CheckAndOpenPanel();

  // The calendar as stored now: claims made, whether one is due, and the status line the panel
  // shows for it (the same whether or not the panel is built). A stored claim later than now
  // is moved back to now (and stored), so the calendar never waits more than 24 hours; while
  // the clock reads a time that cannot be stored, nothing is due.
  struct State {
    int day = 0;
    bool due = false;
    std::string status;
  };
  static State Read();
  static bool IsRewardDue() { return Read().due; }

  // The stored time form: "MM/dd/yyyy HH:mm:ss", UTC, whole seconds, the same on every device.
  static std::string FormatTime(int64_t utcSeconds);
  static std::optional<int64_t> ParseTime(const std::string& text);

 private:
  void PlayButtonSound();
  void CloseThroughOverlay();
};
