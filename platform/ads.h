// The ads service: a mediation layer over ad networks. The game only asks whether something is
// ready and asks for it to be shown; an advertisement that is not ready is simply not shown.
#pragma once

#include <functional>

namespace lr {

class AdsService {
 public:
  virtual ~AdsService() = default;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual bool isInterstitialReady() = 0;
  virtual void showInterstitial() = 0;
  virtual bool isRewardedVideoReady() = 0;
  // The callback receives true when the video was watched to the end.
  virtual void showRewardedVideo(std::function<void(bool success)> onComplete) = 0;
};

}  // namespace lr
