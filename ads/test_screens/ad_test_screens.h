// The test screens of the "AdsTest" scene, which no game screen uses: DummyAds (a few buttons
// through the controller), TestingAds (every controller operation, with the latest log line on
// screen) and PluginCallbacksTest (listens to the controller's notifications while enabled).
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/graphic.h"

class DummyAds : public eng::Component {
 public:
  eng::Ref<eng::Text> rewardedAdsText;
  int32_t rewardedCount = 0;

  void ShowBanner();
  void HideBanner();
  void ShowMercBanner();
  void HideMercBanner();
  void ShowInterstitial();
  // Straight to the controller: an unavailable video opens the "Try Later" alert.
  void ShowRewarded();
  void ShowApOppen() {}
};

class TestingAds : public eng::Component {
 public:
  eng::Ref<eng::Text> logText;  // shows the latest log line while enabled

  void OnEnable() override;
  void OnDisable() override;

  void ShowBanner();
  void ShowAdaptiveBanner();
  void ShowMrec();
  void HideBanner();
  void HideAdaptiveBanner();
  void HideMrec();
  void DestroyBanner();
  void DestroyMrec();
  void LoadStatic();
  void ShowStatic();
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewarded();
  void ShowRewarded();
  void LoadRewardedInterstitial();
  void ShowRewardedInterstitial();
  void ShowAppOpen();
  void ShowDebugger();
  void PromptRate();
  void CheckRewarded();
  void SendTestEvent();

 private:
  int listener_ = -1;
};

class PluginCallbacksTest : public eng::Component {
 public:
  std::string dummyRemoteKey = "Coins";  // remote keys it contains are copied below
  int32_t dummyDefaultRemoteValue = 0;
  // The rate dialog templates, portrait and landscape (scene objects).
  eng::Template PotraitNativeAndroidRateDialogMenu;
  eng::Template NativeAndroidRateDialogMenu;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int noVideo_ = -1, cancel_ = -1, review_ = -1, remote_ = -1;
};
