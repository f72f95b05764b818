// AnalyticsManager: the game-facing analytics hooks, one instance kept across scenes. Every hook
// does nothing in this game and nothing calls them; they stay as the place where a port that
// reports these moments would put its calls. The attribution bridge beside it registers itself
// and opens no session.
#pragma once
#include <cstdint>
#include <string>

#include "meta/save/generic_singleton.h"

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  enum rewardedstate : int32_t {
    FREE_COINS = 0,
    EXTRA_LIFE = 1,
    POWER_INCREASE = 2,
    HEALTH_INCREASE = 3,
    UNLOCK_LEVEL = 4,
    NO_VIDEO = 5,
    UNLOCK_PLAYER = 6,
    DOUBLE_COINS = 7,
  };
  enum levelState : int32_t { LEVEL_STARTED = 0, LEVEL_ENDED = 1, HIGH_LEVEL_STARTED = 2, HIGH_LEVEL_ENDED = 3, OTHER_MODES = 4 };

  bool TimeSpentAnalytics = true;

  void MoreGamesQuit() {}
  void MoreGamesCancel() {}
  void MoreGamesMore() {}
  void PrivacyPolicyConsentYes() {}
  void PrivacyPolicyConsentNo() {}
  void PrivacyPolicyDocumentReading() {}
  void HouseAdsNameEvent(const std::string& name) {}
  void HouseAds_SpecificGameEvent_Click(const std::string& name, const std::string& input) {}
  void otherads(int adcompany) {}
  void adsServed(const std::string& type) {}
  void currentVersion() {}
  void GameStartStatus() {}
  void InternetConnection(bool check) {}
  void characterUnlock(int characterId) {}
  void characterDeath(int levelId, int characterId) {}
  void miniEvents(const std::string& events, const std::string& status) {}
  void userTimeSpent() {}
  void rewarded_watch(rewardedstate gamestate, int playerID, int levelno) {}
  void LevelStatus(levelState levelstate, int levelNumber) {}
  void rateus() {}
  void moregames() {}
  void AdsLoadStatus(const std::string& loc) {}
  void InHouseLoadStatus(const std::string& loc) {}
  void languageSelect(const std::string& lang) {}
  void AutoFire(const std::string& itemName, bool status) {}
  void MatchesWon() {}
  void MatchesLoss() {}
  void crossPromotionAnalysis(const std::string& status) {}
  void OnApplicationPause(bool) override {}
  void OnApplicationQuit() override {}
};

// The install-attribution bridge: the single bridge instance, whose connect opens no session.
class AttributionBridge : public eng::Component {
 public:
  static inline AttributionBridge* instance = nullptr;  // the first bridge created

  void Awake() override {
    if (!instance) instance = this;
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  ~AttributionBridge() override {
    if (instance == this) instance = nullptr;
  }
  void Connect() {}
};
