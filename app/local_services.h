// The desktop stand-ins for the outside services, installed for one run of the game.
#pragma once
#include "app/options.h"

namespace app {

// Installs local analytics (events to the data folder), remote configuration (from
// --remote-config or remote_config.json in the data folder), crash reports, push messages and
// the local ad network (from --ads or ads.json in the data folder, stepped by its engine system);
// the destructor puts the null services back while everything they use still exists.
class LocalServices {
 public:
  explicit LocalServices(const Options& options);
  ~LocalServices();
  LocalServices(const LocalServices&) = delete;
  LocalServices& operator=(const LocalServices&) = delete;
};

}  // namespace app
