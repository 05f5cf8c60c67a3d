// The built-in advertising provider ("house ads"): a full-screen card with a countdown, and a
// skippable rewarded video. Fill and results are set from the command line (--ads), so every ad
// path is reachable on a machine with no network. Cards run on the unscaled clock; while a card
// is open the front end draws it and the game keeps running beneath it.
//
// The --ads text: comma-separated key=value pairs:
//   fill=all|none|interstitial|video|rewarded   what is ready (default all)
//   video=finished|skipped|failed               result of video placements (default finished)
//   rewarded=success|fail                       result of rewarded videos (default success)
//   supported=yes|no                            whether the video service is supported (default yes)
//   seconds=S                                   how long a card stays before its result (default 3)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ads.h"
#include "platform/video_ads.h"

namespace lr {

class EventRecorder;
class Log;

struct AdConfig {
  bool interstitialReady = true;
  bool videoReady = true;
  bool rewardedReady = true;
  bool supported = true;
  ShowResult videoResult = ShowResult::Finished;
  bool rewardedSuccess = true;
  double cardSeconds = 3;
};

// Reads an --ads text; on a bad key or value returns nullopt and sets `error` to a message naming it.
std::optional<AdConfig> parseAdConfig(const std::string& text, std::string& error);

class LocalAdProvider final : public AdsService, public VideoAdsService {
 public:
  LocalAdProvider(EventRecorder& events, Log& log) : events_(events), log_(log) {}
  void configure(const AdConfig& config) { config_ = config; }
  const AdConfig& config() const { return config_; }

  // AdsService
  void showBanner() override;
  void hideBanner() override;
  bool isInterstitialReady() override;
  void showInterstitial() override;
  bool isRewardedVideoReady() override;
  void showRewardedVideo(std::function<void(bool)> onComplete) override;
  // VideoAdsService
  bool isSupported() override;
  void initialize(std::string_view gameId, bool testMode) override;
  bool isInitialized() override;
  bool isReady(std::string_view placement = {}) override;
  void show(std::string_view placement, std::function<void(ShowResult)> onResult) override;

  // Advances the open card on the unscaled clock; delivers its result when its time is up.
  void update(double unscaledSeconds);
  // What the front end draws.
  enum class CardKind { None, Interstitial, Video, Rewarded };
  CardKind openCard() const { return card_; }
  double cardSecondsLeft() const { return cardLeft_; }
  bool bannerShown() const { return banner_; }
  // The player closes or skips the open card (the card's buttons).
  void skipCard();
  void closeCard();

 private:
  void finishCard(bool skipped);
  EventRecorder& events_;
  Log& log_;
  AdConfig config_;
  bool banner_ = false;
  bool initialized_ = false;
  CardKind card_ = CardKind::None;
  double cardLeft_ = 0;
  std::function<void(ShowResult)> videoCallback_;
  std::function<void(bool)> rewardedCallback_;
};

}  // namespace lr
