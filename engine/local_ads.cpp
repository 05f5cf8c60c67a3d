/*
 * Parses the --ads settings and plays simulated ads from them, recording requests and outcomes as
 * "ad" events. At most one card is open at a time: a show method opens it and starts its
 * countdown, and update, skipCard or closeCard ends it through finishCard. Video and rewarded
 * cards keep their caller's callback until then. Readiness queries answer from the configuration
 * alone, while the show methods also need no card to be open. The banner is a separate flag that
 * neither opens nor blocks a card.
 */
#include "engine/local_ads.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/events.h"
#include "platform/log.h"

namespace lr {

namespace {

// Strips spaces and tabs only. The result points into the caller's text, so it must not outlive
// it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string quotedText(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* resultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "?";
}

const char* cardName(LocalAdProvider::CardKind kind) {
  switch (kind) {
    case LocalAdProvider::CardKind::Interstitial:
      return "interstitial";
    case LocalAdProvider::CardKind::Video:
      return "video";
    case LocalAdProvider::CardKind::Rewarded:
      return "rewarded";
    case LocalAdProvider::CardKind::None:
      break;
  }
  return "none";
}

}  // namespace

// Entries are applied left to right over the defaults, so a later one wins: "fill=none,fill=video"
// leaves only video ready. The first bad entry ends the parse and nothing half-read is returned.
// On success `error` is left untouched.
std::optional<AdConfig> parseAdConfig(const std::string& text, std::string& error) {
  AdConfig config;
  std::string_view rest = text;
  // Blank text means all defaults; without this test the loop would reject it as an empty entry.
  if (trim(rest).empty()) return config;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = trim(rest.substr(0, comma));
    const std::size_t eq = item.find('=');
    // Also catches a trailing comma: after "fill=all," the remaining text is empty, and the loop
    // comes round once more to find it.
    if (item.empty()) {
      error = "empty entry in " + quotedText(text) + " (expected key=value pairs separated by commas)";
      return std::nullopt;
    }
    if (eq == std::string_view::npos) {
      error = quotedText(item) + " is not key=value";
      return std::nullopt;
    }
    // Only the first '=' splits, so "video=a=b" has the value "a=b" and is rejected.
    const std::string_view key = trim(item.substr(0, eq));
    const std::string_view value = trim(item.substr(eq + 1));
    auto badValue = [&](const char* expected) {
      error =
          "unknown value " + quotedText(value) + " for " + std::string(key) + " (expected " + expected + ")";
      return std::nullopt;
    };
    if (key == "fill") {
      if (value == "all") {
        config.interstitialReady = config.videoReady = config.rewardedReady = true;
      } else if (value == "none") {
        config.interstitialReady = config.videoReady = config.rewardedReady = false;
      } else if (value == "interstitial" || value == "video" || value == "rewarded") {
        // One name turns the other two off, so "fill=video,fill=rewarded" leaves only rewarded
        // ready, not both.
        config.interstitialReady = value == "interstitial";
        config.videoReady = value == "video";
        config.rewardedReady = value == "rewarded";
      } else {
        return badValue("all, none, interstitial, video or rewarded");
      }
    } else if (key == "video") {
      if (value == "finished")
        config.videoResult = ShowResult::Finished;
      else if (value == "skipped")
        config.videoResult = ShowResult::Skipped;
      else if (value == "failed")
        config.videoResult = ShowResult::Failed;
      else
        return badValue("finished, skipped or failed");
    } else if (key == "rewarded") {
      if (value == "success")
        config.rewardedSuccess = true;
      else if (value == "fail")
        config.rewardedSuccess = false;
      else
        return badValue("success or fail");
    } else if (key == "supported") {
      if (value == "yes")
        config.supported = true;
      else if (value == "no")
        config.supported = false;
      else
        return badValue("yes or no");
    } else if (key == "seconds") {
      // strtod needs a terminated string, which a view into the text is not.
      const std::string number(value);
      char* end = nullptr;
      const double seconds = number.empty() ? -1 : std::strtod(number.c_str(), &end);
      // The whole value must be consumed: "3s" stops at the s and is refused. strtod also accepts
      // "inf" and "nan", but a countdown from either would never reach zero, hence the finite
      // check.
      if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(seconds) || seconds < 0)
        return badValue("a number of seconds, 0 or more");
      config.cardSeconds = seconds;
    } else {
      error = "unknown key " + quotedText(key) + " (expected fill, video, rewarded, supported or seconds)";
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return config;
}

// ---- the banner and the interstitial ----

void LocalAdProvider::showBanner() {
  banner_ = true;
  events_.record("ad", "showBanner");
}

void LocalAdProvider::hideBanner() {
  banner_ = false;
  events_.record("ad", "hideBanner");
}

bool LocalAdProvider::isInterstitialReady() {
  const bool ready = config_.interstitialReady;
  events_.record("ad", "isInterstitialReady", {{"ready", ready}});
  return ready;
}

void LocalAdProvider::showInterstitial() {
  // A request made while another card is open is recorded as not ready and dropped; the open card
  // keeps its countdown.
  const bool ready = config_.interstitialReady && card_ == CardKind::None;
  events_.record("ad", "showInterstitial", {{"ready", ready}});
  if (!ready) return;
  card_ = CardKind::Interstitial;
  cardLeft_ = config_.cardSeconds;
}

// ---- the rewarded video ----

bool LocalAdProvider::isRewardedVideoReady() {
  const bool ready = config_.rewardedReady;
  events_.record("ad", "isRewardedVideoReady", {{"ready", ready}});
  return ready;
}

void LocalAdProvider::showRewardedVideo(std::function<void(bool)> onComplete) {
  // Requiring no open card also protects the callback stored for a rewarded card that is still
  // running.
  const bool ready = config_.rewardedReady && card_ == CardKind::None;
  events_.record("ad", "showRewardedVideo", {{"ready", ready}});
  // Not ready: nothing is shown and nothing is called back, as with a network that has no fill.
  if (!ready) return;
  card_ = CardKind::Rewarded;
  cardLeft_ = config_.cardSeconds;
  rewardedCallback_ = std::move(onComplete);
}

// ---- the video service ----

bool LocalAdProvider::isSupported() { return config_.supported; }

// The id and test mode are only recorded. On an unsupported configuration the flag stays as it
// was, so isInitialized does not turn true.
void LocalAdProvider::initialize(std::string_view gameId, bool testMode) {
  events_.record("ad", "initialize", {{"gameId", std::string(gameId)}, {"testMode", testMode}});
  if (!config_.supported) {
    log_.warning("video ads: initialise asked on a device where they are not supported");
    return;
  }
  initialized_ = true;
}

bool LocalAdProvider::isInitialized() { return initialized_; }

bool LocalAdProvider::isReady(std::string_view placement) {
  // House videos are on the machine already, so they need no initialisation to be ready.
  const bool ready = config_.supported && config_.videoReady;
  events_.record("ad", "isReady", {{"placement", std::string(placement)}, {"ready", ready}});
  return ready;
}

void LocalAdProvider::show(std::string_view placement, std::function<void(ShowResult)> onResult) {
  // Initialisation is not checked here either, so a video can be shown before initialize is
  // called.
  const bool ready = config_.supported && config_.videoReady && card_ == CardKind::None;
  events_.record("ad", "show", {{"placement", std::string(placement)}, {"ready", ready}});
  // Unlike showRewardedVideo, a refused video does answer, and it does so inside this call: the
  // caller must expect onResult to run before show returns.
  if (!ready) {
    events_.record("ad", "result",
                   {{"placement", std::string(placement)}, {"result", std::string("Failed")}});
    if (onResult) onResult(ShowResult::Failed);
    return;
  }
  card_ = CardKind::Video;
  cardLeft_ = config_.cardSeconds;
  videoCallback_ = std::move(onResult);
}

// ---- the open card ----

void LocalAdProvider::update(double unscaledSeconds) {
  if (card_ == CardKind::None) return;
  // Zero or negative time leaves the countdown alone. A 3-second card stepped by 0.5 ends on the
  // sixth update, and a 0-second card ends on the next update whatever its step.
  if (unscaledSeconds > 0) cardLeft_ -= unscaledSeconds;
  if (cardLeft_ <= 0) finishCard(false);
}

void LocalAdProvider::skipCard() {
  if (card_ != CardKind::None) finishCard(true);
}

void LocalAdProvider::closeCard() {
  // Closing a video before its end is the same as skipping it.
  if (card_ != CardKind::None) finishCard(true);
}

// Shared end of a card, whether its time ran out (skipped is false) or the player dismissed it.
// Skipping overrides the configured result.
void LocalAdProvider::finishCard(bool skipped) {
  const CardKind kind = card_;
  card_ = CardKind::None;
  cardLeft_ = 0;
  // The card is closed before the callback runs, so the callback may open another.
  switch (kind) {
    case CardKind::None:
      return;
    case CardKind::Interstitial:
      // Interstitials have no callback, and the event reads "Closed" for a timeout and a dismissal
      // alike.
      events_.record("ad", "result",
                     {{"placement", std::string(cardName(kind))}, {"result", std::string("Closed")}});
      return;
    case CardKind::Video: {
      const ShowResult result = skipped ? ShowResult::Skipped : config_.videoResult;
      // The callback is taken out of the member before it runs. If it shows another video, that
      // video's callback goes into the emptied member and is not wiped when this call ends.
      auto callback = std::move(videoCallback_);
      videoCallback_ = nullptr;
      events_.record(
          "ad", "result",
          {{"placement", std::string(cardName(kind))}, {"result", std::string(resultName(result))}});
      if (callback) callback(result);
      return;
    }
    case CardKind::Rewarded: {
      // The reward needs the full countdown: closing a 3-second card with 0.1 left still passes
      // false.
      const bool success = !skipped && config_.rewardedSuccess;
      auto callback = std::move(rewardedCallback_);
      rewardedCallback_ = nullptr;
      // The event tells "Skipped" from "Failed", whereas the callback gets false for both.
      events_.record("ad", "result",
                     {{"placement", std::string(cardName(kind))},
                      {"result", std::string(skipped   ? "Skipped"
                                             : success ? "Finished"
                                                       : "Failed")},
                      {"success", success}});
      if (callback) callback(success);
      return;
    }
  }
}

}  // namespace lr
