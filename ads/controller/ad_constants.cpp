// AdConstants: stored keys and helpers.
#include "ads/controller/ad_constants.h"

#include "ads/controller/ad_controller.h"
#include "platform/services/services.h"
#include "platform/storage/settings.h"

void AdConstants::ResetToDefaults() {
  // Assigning a fresh Values puts each field back to its initializer, for example
  // firstAppOpenSession to 2. The switches inherited from AdSwitches are not part of Values, so
  // they need the separate call below.
  eng::Engine::CurrentRunStateOrDetached<Values>() = Values{};
  ResetSwitches();
}

bool AdConstants::shouldDisplayAds() { return eng::Settings::GetInt("ADS_KEY", 1) == 1; }

void AdConstants::disableAds() {
  eng::Settings::SetInt("ADS_KEY", 0);
  eng::Settings::Save();
  // The base HideBannerAd does not test ADS_KEY, so hiding still works after the key went to 0.
  if (AdController::instance) AdController::instance->HideBannerAd(AdController::BANNER);
}

void AdConstants::EnableAds() {
  eng::Settings::SetInt("ADS_KEY", 1);
  eng::Settings::Save();
}

bool AdConstants::shouldDisplayRateMenu() { return eng::Settings::GetInt("RATE_KEY", 1) == 1; }

void AdConstants::userHasRatedApp() {
  eng::Settings::SetInt("RATE_KEY", 0);
  eng::Settings::Save();
}

bool AdConstants::shouldDisplayCPMenu() { return eng::Settings::GetInt("CP_Menu", 1) == 1; }

void AdConstants::CountGameSession() { eng::Settings::SetInt("GameSession", getGameSession() + 1); }

int32_t AdConstants::getGameSession() { return eng::Settings::GetInt("GameSession", 0); }

bool AdConstants::CanShowFirstAppOpen() {
  int32_t n = getGameSession(), f = firstAppOpenSession;
  // Zero must be handled before the remainder below, which would otherwise divide by it. With the
  // default of 2, session 1 gives 1 % 2 = 1 and no ad, while session 2 gives 0 and allows one; -1
  // allows one in every session.
  if (f == 0) return n == 0;
  if (f == -1) return true;
  return n % f == 0;
}

bool AdConstants::GetInternetStatus() { return eng::Services::Device().InternetReachable(); }
bool AdConstants::isInternetReachable() { return GetInternetStatus(); }

bool AdConstants::checkPackageAppIsPresent(const std::string& package) {
  return eng::Services::Device().IsPackageInstalled(package);
}
bool AdConstants::IsCurrentPackageAvailable(const std::string& name) { return checkPackageAppIsPresent(name); }

std::string AdConstants::Colorize(const std::string& text, const std::string& color, bool bold) {
  return "<color=" + color + ">" + (bold ? "<b>" : "") + text + (bold ? "</b>" : "") + "</color>";
}
