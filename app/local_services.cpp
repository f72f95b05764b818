// Installation of the desktop service stand-ins.
#include "app/local_services.h"

#include "platform/local_ads/local_ad_network.h"
#include "platform/services/local_ad_surfaces.h"
#include "platform/services/services.h"
#include "platform/storage/data_dir.h"
#include "scenes/services/ad_surface_objects.h"

namespace app {

// Paths are built from the data folder as it stands at this moment, so eng::SetDataDir must have
// run first, as it has in RunGame. An --ads or --remote-config path replaces the data folder's own
// file and is not merged with it.
LocalServices::LocalServices(const Options& o) {
  const std::string data = eng::DataDir();
  eng::Services::SetAnalytics(eng::CreateLocalAnalytics(data, !o.analyticsUnavailable));
  eng::Services::SetRemoteConfig(
      eng::CreateLocalRemoteConfig(o.remoteConfig.empty() ? data + "/remote_config.json" : o.remoteConfig));
  eng::Services::SetCrashReports(eng::CreateLocalCrashReports(data));
  eng::Services::SetPush(std::make_unique<eng::LocalPushMessages>());
  eng::Services::SetAdMediation(
      std::make_unique<eng::LocalAdNetwork>(eng::LoadLocalAdBehaviour(o.ads.empty() ? data + "/ads.json" : o.ads)));
  // The system goes to the current engine; with none, the network is installed but nothing is
  // added here to step it.
  if (eng::Engine* e = eng::Engine::Current()) e->AddSystem(std::make_unique<eng::LocalAdNetworkSystem>());
  eng::Services::SetAdSurfaces(std::make_unique<eng::LocalAdSurfaces>(scenes::HouseAdCreatives()));
}

LocalServices::~LocalServices() { eng::Services::Reset(); }

}  // namespace app
