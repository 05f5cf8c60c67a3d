/*
 * Runs the video offer from start to payment. onStart initialises the service, ShowRewardedVid
 * hides the offer and starts a video, and its callback passes the result to HandleShowResult,
 * which shows the outcome and pays through VornTotalCoins. GoBack then returns to the garage.
 */
#include "rewards/rewarded_video_button.h"

#include "menu_kit/menu_helpers.h"
#include "platform/animation.h"
#include "platform/app.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/video_ads.h"
#include "profile/vorn_total_coins.h"
#include "rewards/video_ad_starter.h"

namespace lr {

void RewardedVideoButton::onStart() {
  VideoAdsService& v = services().videoAds();
  if (v.isSupported()) v.initialize(services().app().setting("videoGameId"), TestAds);
  waitForVideo();
}

// Checks every half second until the service is ready; it changes nothing on screen.
void RewardedVideoButton::waitForVideo() {
  // Each run books at most one further check, so the chain ends at the first ready answer. It also
  // ends when the component is gone, since the callback holds a handle and not a bare pointer.
  if (videoReady(services())) return;
  Ref<RewardedVideoButton> self(this);
  services().time().runAfter(gameObject(), VideoAdStarter::kCheckSeconds, [self] {
    if (RewardedVideoButton* b = self.get()) b->waitForVideo();
  });
}

// The reward is copied at the press: a later change of rewardQty does not affect a video already
// started, and the amount is still known if the button has gone.
void RewardedVideoButton::ShowRewardedVid() {
  menu::setShown(VidPnl, false);
  Services* s = &services();
  Ref<RewardedVideoButton> self(this);
  const int reward = rewardQty;
  s->videoAds().show(zoneId,
                     [s, self, reward](ShowResult result) { HandleShowResult(*s, self, reward, result); });
}

// Static, with the services passed in, because `button` may be empty. In that case only the panel
// and text updates are skipped; logging and payment go ahead.
void RewardedVideoButton::HandleShowResult(Services& services, const Ref<RewardedVideoButton>& button,
                                           int rewardQty, ShowResult result) {
  RewardedVideoButton* b = button.get();
  if (b) menu::setShown(b->ResltPnl, true);
  auto say = [&](const char* text) {
    if (b && b->ResultTxtBar) b->ResultTxtBar->text = text;
  };
  switch (result) {
    case ShowResult::Failed:
      say("Video failed.");
      services.log().error("Video failed.");
      break;
    case ShowResult::Skipped:
      say("Video was skipped.");
      services.log().warning("Video was skipped.");
      break;
    case ShowResult::Finished:
      say("You earnd 2000 + 1000 Bounus cash");
      services.log().info("Video completed. User rewarded " + std::to_string(rewardQty) + " credits.");
      // The only case that pays. The static addCoins changes the stored balance even without a
      // live wallet.
      VornTotalCoins::addCoins(services, rewardQty);
      break;
  }
}

// The three inner parts vanish at once and the garage appears, while the enclosing panel stays
// active for another half second with "earn" already set on the animator. The callback captures a
// copy of the panel handle, so it does not need this component.
void RewardedVideoButton::GoBack() {
  menu::setShown(VidPnl, false);
  menu::setShown(ResltPnl, false);
  menu::setShown(NoVidPnl, false);
  menu::setShown(CarSlctnMnu, true);
  menu::playCoinHit2();
  ObjectRef panel = AdsPanel;
  services().time().runAfter(gameObject(), 0.5f, [panel] { menu::setShown(panel, false); });
  if (Animator* a = anim.get()) a->setBool("earn", true);
}

void RewardedVideoButton::reflect(Reflect<RewardedVideoButton>& r) {
  r.field("AdsPanel", &RewardedVideoButton::AdsPanel)
      .field("ResultTxtBar", &RewardedVideoButton::ResultTxtBar)
      .field("zoneId", &RewardedVideoButton::zoneId)
      .field("rewardQty", &RewardedVideoButton::rewardQty)
      .field("VidPnl", &RewardedVideoButton::VidPnl)
      .field("NoVidPnl", &RewardedVideoButton::NoVidPnl)
      .field("ResltPnl", &RewardedVideoButton::ResltPnl)
      .field("CarSlctnMnu", &RewardedVideoButton::CarSlctnMnu)
      .field("anim", &RewardedVideoButton::anim)
      .field("TestAds", &RewardedVideoButton::TestAds);
  // Only the two handlers without parameters are registered; HandleShowResult is called directly
  // by the video callback.
  r.method("ShowRewardedVid", &RewardedVideoButton::ShowRewardedVid)
      .method("GoBack", &RewardedVideoButton::GoBack);
}

}  // namespace lr
