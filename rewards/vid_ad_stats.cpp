/*
 * Picks one of two panels from a single readiness check on enabling; a video that becomes ready
 * later changes nothing until the next enabling.
 */
#include "rewards/vid_ad_stats.h"

#include "menu_kit/menu_helpers.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/video_ads.h"

namespace lr {

void VidAdStats::onEnable() {
  if (services().videoAds().isReady())
    menu::setShown(AdsPanel, true);
  else
    menu::setShown(NotificationPanel, true);
}

void VidAdStats::reflect(Reflect<VidAdStats>& r) {
  r.field("AdsPanel", &VidAdStats::AdsPanel).field("NotificationPanel", &VidAdStats::NotificationPanel);
}

}  // namespace lr
