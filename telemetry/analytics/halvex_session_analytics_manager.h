// HalvexSessionAnalyticsManager: reports how long the player has stayed in the app, as the
// analytics events "Session_1_Minutes" … "Session_50_Minutes". From its start it counts seconds
// of real time (the game's time scale does not slow it); the milestone of step i (i seconds into
// the count) is reached 0.5 + (i + 1) seconds after the start; when its setting is on it is sent
// (if analytics are ready), becomes currentMinutes and raises its notification. Counting ends
// after the 50-minute step.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/static_instance.h"
#include "platform/core/ui_event.h"

class HalvexSessionAnalyticsManager : public eng::Component {
 public:
  enum SessionThreshold : int32_t {
    Session_1_Minutes = 0,
    Session_2_Minutes = 1,
    Session_3_Minutes = 2,
    Session_4_Minutes = 3,
    Session_5_Minutes = 4,
    Session_10_Minutes = 5,
    Session_15_Minutes = 6,
    Session_20_Minutes = 7,
    Session_25_Minutes = 8,
    Session_30_Minutes = 9,
    Session_35_Minutes = 10,
    Session_40_Minutes = 11,
    Session_45_Minutes = 12,
    Session_50_Minutes = 13,
  };

  // --- Scene settings: one switch per milestone ---
  bool for1minutes = false, for2minutes = false, for3minutes = false, for4minutes = false, for5minutes = false;
  bool for10minutes = false, for15inutes = false, for20inutes = false, for25inutes = false, for30inutes = false;
  bool for35inutes = false, for40inutes = false, for45inutes = false, for50inutes = false;

  // --- State ---
  int32_t currentMinutes = 0;  // the last milestone reached, in minutes

  // The last component created (no uniqueness rule).
  static inline eng::RunInstance<HalvexSessionAnalyticsManager> Instance;
  eng::StaticInstance<&HalvexSessionAnalyticsManager::Instance> instanceSlot_{this};  // claims and clears it

  // Raised at each milestone, sent or not; nothing in the game listens.
  using on1minute = eng::UIEvent<>;
  using on2minute = eng::UIEvent<>;
  using on3minute = eng::UIEvent<>;
  using on4minute = eng::UIEvent<>;
  using on5minute = eng::UIEvent<>;
  using on10minute = eng::UIEvent<>;
  using on15minute = eng::UIEvent<>;
  using on20minute = eng::UIEvent<>;
  using on25minute = eng::UIEvent<>;
  using on30minute = eng::UIEvent<>;
  using on35minute = eng::UIEvent<>;
  using on40minute = eng::UIEvent<>;
  using on45minute = eng::UIEvent<>;
  using on50minute = eng::UIEvent<>;
  static inline on1minute on1minuteMethod;
  static inline on2minute on2minuteMethod;
  static inline on3minute on3minuteMethod;
  static inline on4minute on4minuteMethod;
  static inline on5minute on5minuteMethod;
  static inline on10minute on10minuteMethod;
  static inline on15minute on15minuteMethod;
  static inline on20minute on20minuteMethod;
  static inline on25minute on25minuteMethod;
  static inline on30minute on30minuteMethod;
  static inline on35minute on35minuteMethod;
  static inline on40minute on40minuteMethod;
  static inline on45minute on45minuteMethod;
  static inline on50minute on50minuteMethod;

  static constexpr int kLastStep = 3000;
  static constexpr double kStartDelay = 0.5;  // seconds of real time before counting

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Through the analytics manager, when it exists and its analytics are ready.
  void SendAnalytics(const std::string& eventName);
  // Every milestone switch at once (the first scene turns them all on).
  void EnableAllMilestones(bool on);

 private:
  eng::Routine Count();
};
