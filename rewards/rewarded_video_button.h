// The garage's video offer: watching a video to the end adds rewardQty coins to the wallet and
// shows the outcome; a skipped or failed video adds nothing.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/video_ads.h"

namespace lr {

template <class T>
class Reflect;
class UIText;
class Animator;

class RewardedVideoButton : public Component {
 public:
  ObjectRef AdsPanel;        // the whole video-offer panel
  Ref<UIText> ResultTxtBar;  // the outcome of the video
  std::string zoneId;        // the placement shown
  int rewardQty = 2000;      // coins per finished video
  ObjectRef VidPnl;          // the offer part (the watch button)
  ObjectRef NoVidPnl;        // "no video available"
  ObjectRef ResltPnl;        // the result part holding ResultTxtBar
  ObjectRef CarSlctnMnu;     // the garage panel
  Ref<Animator> anim;        // the panel's animator, parameter "earn"
  bool TestAds = false;      // test mode of the video service

  void onStart() override;
  void ShowRewardedVid();
  void GoBack();

  // What a video's result does to the panel and the wallet. Also reached after the panel is gone
  // (a result can arrive after a scene load): the coins are still paid.
  static void HandleShowResult(Services& services, const Ref<RewardedVideoButton>& button, int rewardQty,
                               ShowResult result);

  static void reflect(Reflect<RewardedVideoButton>& r);

 private:
  void waitForVideo();
};

}  // namespace lr
