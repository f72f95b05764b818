// AdsIds: the build's identifiers.
#include "ads/controller/ads_ids.h"

#include "platform/core/engine.h"

#ifndef BRIKORA_AD_UNIT_INTERSTITIAL
#error "the ad unit identifiers come from ads/CMakeLists.txt"
#endif

AdsIds::Set AdsIds::Build() {
  return {BRIKORA_AD_UNIT_INTERSTITIAL, BRIKORA_AD_UNIT_REWARDED, BRIKORA_AD_UNIT_BANNER,
          BRIKORA_AD_UNIT_MREC,         BRIKORA_AD_UNIT_APP_OPEN, BRIKORA_AD_SDK_KEY};
}

namespace {
// The identifiers one run uses: the build's, unless a test swaps them.
struct RunUnits {
  AdsIds::Set units = AdsIds::Build();
};
}  // namespace

AdsIds::Set& AdsIds::Units() { return eng::Engine::CurrentRunStateOrDetached<RunUnits>().units; }
