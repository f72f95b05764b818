// HalvexSessionAnalyticsManager: the counting routine and its milestone table.
#include "telemetry/analytics/halvex_session_analytics_manager.h"

#include <string>

#include "platform/core/engine.h"
#include "telemetry/analytics/halvex_analysis_manager.h"

namespace {

using M = HalvexSessionAnalyticsManager;

// Step (seconds counted) → milestone: its switch, event, minutes and notification.
struct Milestone {
  // Count() compares this with its loop index through a single forward cursor, so rows must stay
  // in rising order and end at or below kLastStep. A row out of order would never match and would
  // block the rows after it.
  int step;
  bool M::*setting;
  M::SessionThreshold threshold;
  const char* event;
  int32_t minutes;
  eng::UIEvent<>* notification;
};
const Milestone kMilestones[] = {
    {60, &M::for1minutes, M::Session_1_Minutes, "Session_1_Minutes", 1, &M::on1minuteMethod},
    {120, &M::for2minutes, M::Session_2_Minutes, "Session_2_Minutes", 2, &M::on2minuteMethod},
    {180, &M::for3minutes, M::Session_3_Minutes, "Session_3_Minutes", 3, &M::on3minuteMethod},
    {240, &M::for4minutes, M::Session_4_Minutes, "Session_4_Minutes", 4, &M::on4minuteMethod},
    {300, &M::for5minutes, M::Session_5_Minutes, "Session_5_Minutes", 5, &M::on5minuteMethod},
    {600, &M::for10minutes, M::Session_10_Minutes, "Session_10_Minutes", 10, &M::on10minuteMethod},
    {900, &M::for15inutes, M::Session_15_Minutes, "Session_15_Minutes", 15, &M::on15minuteMethod},
    {1200, &M::for20inutes, M::Session_20_Minutes, "Session_20_Minutes", 20, &M::on20minuteMethod},
    {1500, &M::for25inutes, M::Session_25_Minutes, "Session_25_Minutes", 25, &M::on25minuteMethod},
    {1800, &M::for30inutes, M::Session_30_Minutes, "Session_30_Minutes", 30, &M::on30minuteMethod},
    {2100, &M::for35inutes, M::Session_35_Minutes, "Session_35_Minutes", 35, &M::on35minuteMethod},
    {2400, &M::for40inutes, M::Session_40_Minutes, "Session_40_Minutes", 40, &M::on40minuteMethod},
    {2700, &M::for45inutes, M::Session_45_Minutes, "Session_45_Minutes", 45, &M::on45minuteMethod},
    {3000, &M::for50inutes, M::Session_50_Minutes, "Session_50_Minutes", 50, &M::on50minuteMethod},
};

// Unscaled engine time, or 0 when no engine is current.
double RealNow() { return eng::Engine::Current() ? eng::Engine::Current()->unscaledTime() : 0.0; }

}  // namespace

void HalvexSessionAnalyticsManager::Awake() { instanceSlot_.Claim(); }

void HalvexSessionAnalyticsManager::Start() { StartRoutine(Count()); }

void HalvexSessionAnalyticsManager::OnDestroy() {
  instanceSlot_.Release();
}

// Count() reads a switch only when its step comes up, so a change made here affects just the
// milestones still ahead.
void HalvexSessionAnalyticsManager::EnableAllMilestones(bool on) {
  for (const Milestone& m : kMilestones) this->*m.setting = on;
}

// An event that finds no manager, or finds sendAnalytics off, is dropped and not queued for later.
void HalvexSessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
  HalvexAnalysisManager* analytics = HalvexAnalysisManager::instance();
  if (analytics && analytics->sendAnalytics) analytics->CustomEvent(eventName);
}

eng::Routine HalvexSessionAnalyticsManager::Count() {
  // Every wait is measured from the start, so a frame's lateness never adds up over the steps.
  const double start = RealNow();
  co_await eng::WaitRealtime(float(kStartDelay));
  currentMinutes = 0;
  // Checked once, after the start delay: without an analytics manager by then, this run of the
  // routine ends and no milestone or notification follows.
  if (!HalvexAnalysisManager::instance()) co_return;
  const Milestone* next = kMilestones;
  const Milestone* end = kMilestones + std::size(kMilestones);
  for (int i = 0; i <= kLastStep; ++i) {
    // For i = 60 the due time is start + 61.5 s. If the previous step woke 0.02 s late, the wait
    // below shrinks to about 0.98 s.
    const double due = start + kStartDelay + double(i + 1);
    co_await eng::WaitRealtime(float(due - RealNow()));
    if (next == end || next->step != i) continue;
    const Milestone& m = *next++;
    // The cursor has already moved past this row, so a milestone that is switched off does not
    // hold up the next one.
    if (!(this->*m.setting)) continue;
    SendAnalytics(m.event);
    // Set before the notification, so that a listener reads the new value.
    currentMinutes = m.minutes;
    m.notification->Invoke();
  }
}
