// The ad test scene "AdsTest": the test screens DummyAds, TestingAds and PluginCallbacksTest as
// buttons over the ad controller (every format's load, show and hide, the debugger, the rate
// prompt), with the latest log line on screen. No game screen leads here; start it with
// `brikora --scene AdsTest`.
#pragma once

namespace scenes {

inline constexpr const char* kAdsTestScene = "AdsTest";

void BuildAdsTestScene();
void RegisterAdsTestScene();

}  // namespace scenes
