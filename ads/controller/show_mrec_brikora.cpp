// ShowMrec_Brikora: the medium rectangle follows the object's activation.
#include "ads/controller/show_mrec_brikora.h"

#include "ads/controller/ads_manager_brikora.h"

void ShowMrec_Brikora::OnEnable() {
  if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->ShowMedRectBanner();
}

void ShowMrec_Brikora::OnDisable() {
  if (AdsManager_Brikora::instance) AdsManager_Brikora::instance->HideMedRectBanner();
}
