#include "rewards/video_ad_starter.h"

#include "platform/app.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/video_ads.h"

namespace lr {

bool videoReady(Services& services) {
  return services.videoAds().isInitialized() && services.videoAds().isReady();
}

void VideoAdStarter::onStart() {
  VideoAdsService& v = services().videoAds();
  if (v.isSupported()) {
    // The starter has an identifier of its own; a build that sets only one uses it for both.
    std::string id = services().app().setting("videoStarterGameId");
    if (id.empty()) id = services().app().setting("videoGameId");
    v.initialize(id, true);
  }
  waitForVideo();
}

void VideoAdStarter::waitForVideo() {
  if (videoReady(services())) return;
  Ref<VideoAdStarter> self(this);
  services().time().runAfter(gameObject(), kCheckSeconds, [self] {
    if (VideoAdStarter* s = self.get()) s->waitForVideo();
  });
}

void VideoAdStarter::reflect(Reflect<VideoAdStarter>&) {}

}  // namespace lr
