// AdsManager_Brikora: the game's only door to advertising. It fixes the placement text and the
// banner kinds and forwards to the ad controller; with no controller every operation does
// nothing (and the availability questions answer false), so scenes run the same without ads.
#pragma once
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/static_instance.h"

class AdsManager_Brikora : public eng::Component {
 public:
  // The first facade created; it is kept across scene changes. Later copies stay plain objects.
  static inline eng::RunInstance<AdsManager_Brikora> instance;
  eng::StaticInstance<&AdsManager_Brikora::instance> instanceSlot_{this};  // claims and clears it

  std::string str = "GB_G1";  // placement text sent with every banner, MREC and full-screen request

  void Awake() override;
  void OnDestroy() override;

  void ShowTopBanner();
  void HideTopBanner();
  // Keeps the top banner off screen while a panel it would cover is up (see AdController::HoldBanner).
  void HoldTopBanner(bool held);
  void ShowMedRectBanner();
  void HideMedRectBanner();
  void ShowAppOpen() {}
  // A request: pacing may refuse it; the caller is never told.
  void ShowInterstitial();
  // Shows a rewarded video when one is ready, else nothing at all. `action` runs once, only
  // after a video that paid its reward has closed: put every effect of the reward in it.
  void ShowRewarded(std::function<void()> action);
  bool IsRewardedAvailable();
  bool isInterstitialAvailable();
};
