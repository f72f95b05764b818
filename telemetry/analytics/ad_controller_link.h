// AdControllerLink: the ad controller as telemetry knows it. The controller sits above telemetry
// (it reports its ads to analytics and reads the remote values), so the analytics manager reaches
// it through this base, which AdController derives from: the format enumerations that the ad
// reports are labelled by, and the two calls the manager makes into the controller.
#pragma once
#include <cstdint>

#include "platform/services/remote_config.h"

class AdControllerLink {
 public:
  virtual ~AdControllerLink() = default;

  enum AdType : int32_t {
    STATIC = 0,
    INTERSTITIAL = 1,
    REWARDED = 2,
    REWARDED_INTERSTITIAL = 3,
    NO_AD = 4,
    OPEN_AD = 5,
    OPEN_AD_MAX = 6,
    INTERSTITIAL_LIMITED = 7,
  };
  enum BannerAdTypes : int32_t {
    BANNER = 0,
    ADAPTIVE = 1,
    NATIVE = 2,  // the medium rectangle (MREC)
    IDLE_NATIVE = 3,
  };

  // Starts the mediation service; the analytics manager calls it once its own start-up is over.
  virtual void StartAdController() = 0;
  // Every remote value, after a fetch was activated and handed to the remote records.
  virtual void OnFirebaseCompleteFetching(const eng::RemoteValues& values) = 0;
};
