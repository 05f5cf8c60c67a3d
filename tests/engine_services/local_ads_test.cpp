/*
 * Tests the local ad provider and the text form of its configuration. Parsed or hand-built
 * AdConfig values go in through configure, a show call opens a card, and update or skipCard then
 * closes it. The outcome is read from three places: the callback, openCard, and the events the
 * provider writes to its EventList. No real time passes, since the tests hand the elapsed seconds
 * to update themselves.
 */
#include "engine/local_ads.h"

#include <gtest/gtest.h>

#include "helpers.h"
#include "tests/support/case_names.h"

using lr::AdConfig;
using lr::LocalAdProvider;
using lr::parseAdConfig;
using lr::ShowResult;

namespace {

struct BadAds {
  const char* text;
  // A fragment the error message has to contain; the rest of the wording is free to change.
  const char* mustName;
};

class AdConfigError : public ::testing::TestWithParam<BadAds> {};

TEST_P(AdConfigError, NamesTheBadKeyOrValue) {
  std::string error;
  EXPECT_FALSE(parseAdConfig(GetParam().text, error).has_value());
  EXPECT_NE(error.find(GetParam().mustName), std::string::npos) << error;
}

// Where the expected fragment carries its own quotes, the message must quote the bad key or value.
// An empty item between two commas has nothing to quote, so there the word "empty" is looked for.
INSTANTIATE_TEST_SUITE_P(
    Texts, AdConfigError,
    ::testing::Values(BadAds{"fill=some", "\"some\""}, BadAds{"colour=red", "\"colour\""},
                      BadAds{"video=done", "\"done\""}, BadAds{"rewarded=yes", "\"yes\""},
                      BadAds{"supported=maybe", "\"maybe\""}, BadAds{"seconds=-1", "seconds"},
                      BadAds{"seconds=2s", "\"2s\""}, BadAds{"seconds=", "seconds"},
                      BadAds{"fill", "\"fill\""}, BadAds{"fill=none,,video=failed", "empty"},
                      BadAds{"fill=none,video", "\"video\""}),
    [](const auto& info) { return lrtest::caseName(info.param.text); });

TEST(AdConfig, ReadsEveryKeyAndKeepsDefaultsForTheRest) {
  std::string error;
  // Empty text is valid and yields the defaults: everything ready and supported, with videos that
  // finish.
  auto all = parseAdConfig("", error);
  ASSERT_TRUE(all) << error;
  EXPECT_TRUE(all->interstitialReady && all->videoReady && all->rewardedReady && all->supported);
  EXPECT_EQ(all->videoResult, ShowResult::Finished);

  // The space after the first comma must be tolerated. Naming only video in fill turns the other
  // two kinds off, which is why interstitialReady and rewardedReady are false below.
  auto c = parseAdConfig("fill=video, video=skipped,rewarded=fail,supported=no,seconds=0.5", error);
  ASSERT_TRUE(c) << error;
  EXPECT_FALSE(c->interstitialReady);
  EXPECT_TRUE(c->videoReady);
  EXPECT_FALSE(c->rewardedReady);
  EXPECT_EQ(c->videoResult, ShowResult::Skipped);
  EXPECT_FALSE(c->rewardedSuccess);
  EXPECT_FALSE(c->supported);
  EXPECT_DOUBLE_EQ(c->cardSeconds, 0.5);
}

// What a video placement reports, for each configuration and what the player does with the card.
struct VideoCase {
  const char* ads;
  enum class Player { Waits, Skips } player;
  std::optional<ShowResult> immediately;  // answered at once, without a card
  ShowResult result;
};

class HouseVideo : public ::testing::TestWithParam<VideoCase> {};

// Follows one video request from show to its result. A request that cannot be filled answers
// inside show itself; otherwise the callback stays silent until the card is skipped or its time
// runs out.
TEST_P(HouseVideo, ReportsItsResultOnceThroughTheCallback) {
  const VideoCase& c = GetParam();
  lrtest::EventList events;
  lrtest::LogLines log;
  LocalAdProvider ads(events, log);
  std::string error;
  auto config = parseAdConfig(c.ads, error);
  ASSERT_TRUE(config) << error;
  ads.configure(*config);

  std::vector<ShowResult> results;
  ads.show("video", [&](ShowResult r) { results.push_back(r); });
  // The request is logged even when no card can open, so this holds for the rows with an immediate
  // answer too.
  ASSERT_FALSE(events.named("show").empty());
  if (c.immediately) {
    EXPECT_EQ(results, std::vector<ShowResult>{*c.immediately});
    EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::None);
    return;
  }
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::Video);
  if (c.player == VideoCase::Player::Skips) {
    ads.skipCard();
  } else {
    // The two updates add up to 3.1 seconds, just past the default card time of 3, so the card has
    // to survive the first and close in the second.
    ads.update(2.9);
    EXPECT_TRUE(results.empty()) << "the card stays for its 3 seconds";
    ads.update(0.2);
  }
  EXPECT_EQ(results, std::vector<ShowResult>{c.result});
  EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::None);
  // Time that passes after the card has closed must not call the callback again.
  ads.update(5);
  EXPECT_EQ(results.size(), 1u);
  ASSERT_EQ(events.named("result").size(), 1u);
}

using P = VideoCase::Player;
// The two rows with empty text differ only in the player: waiting gives the configured Finished,
// while skipping gives Skipped whatever the configuration promises.
INSTANTIATE_TEST_SUITE_P(
    Configurations, HouseVideo,
    ::testing::Values(VideoCase{"", P::Waits, std::nullopt, ShowResult::Finished},
                      VideoCase{"video=skipped", P::Waits, std::nullopt, ShowResult::Skipped},
                      VideoCase{"video=failed", P::Waits, std::nullopt, ShowResult::Failed},
                      VideoCase{"", P::Skips, std::nullopt, ShowResult::Skipped},
                      VideoCase{"fill=none", P::Waits, ShowResult::Failed, ShowResult::Failed},
                      VideoCase{"fill=interstitial", P::Waits, ShowResult::Failed, ShowResult::Failed},
                      VideoCase{"supported=no", P::Waits, ShowResult::Failed, ShowResult::Failed}),
    [](const auto& info) {
      // Empty text has nothing to build a name from, hence "default". The Waits or Skips part
      // keeps the two empty rows apart, as test names within a suite must be unique.
      return lrtest::caseName(*info.param.ads ? info.param.ads : "default",
                              info.param.player == VideoCase::Player::Waits ? "Waits" : "Skips");
    });

TEST(HouseAds, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  lrtest::EventList events;
  lrtest::LogLines log;
  LocalAdProvider ads(events, log);
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };

  // Three shows in a row: watched to the end, skipped, and watched to the end under a
  // configuration that makes the reward fail. Only the first may report true.
  ads.showRewardedVideo(record);
  ads.update(3.0);
  ads.showRewardedVideo(record);
  ads.skipCard();
  AdConfig failing;
  failing.rewardedSuccess = false;
  ads.configure(failing);
  ads.showRewardedVideo(record);
  ads.update(3.0);
  EXPECT_EQ(results, (std::vector<bool>{true, false, false}));

  AdConfig empty;
  empty.rewardedReady = false;
  ads.configure(empty);
  EXPECT_FALSE(ads.isRewardedVideoReady());
  // Without fill the rewarded callback is not called at all, unlike show("video"), which answers
  // Failed at once. The request is still logged, making four events for three results.
  ads.showRewardedVideo(record);
  ads.update(3.0);
  EXPECT_EQ(results.size(), 3u) << "nothing is shown or called back without fill";
  EXPECT_EQ(events.named("showRewardedVideo").size(), 4u);
}

TEST(HouseAds, InterstitialOpensOnlyWhenReadyAndClosesAfterItsCountdown) {
  lrtest::EventList events;
  lrtest::LogLines log;
  LocalAdProvider ads(events, log);
  AdConfig config;
  config.interstitialReady = false;
  ads.configure(config);
  ads.showInterstitial();
  EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::None);

  config.interstitialReady = true;
  // With a one-second card, update(1.0) reaches the end of the countdown exactly, and that must be
  // enough to close it.
  config.cardSeconds = 1;
  ads.configure(config);
  ads.showInterstitial();
  EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::Interstitial);
  // A second request while the card is up shows nothing more.
  ads.show("video", [](ShowResult) {});
  // If the video request had been queued behind the interstitial, a card would still be open after
  // this.
  ads.update(1.0);
  EXPECT_EQ(ads.openCard(), LocalAdProvider::CardKind::None);

  const auto shows = events.named("showInterstitial");
  // Both interstitial requests are logged, including the one that opened nothing; their "ready"
  // field tells them apart.
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(std::get<bool>(shows[0].fields.at("ready")), false);
  EXPECT_EQ(std::get<bool>(shows[1].fields.at("ready")), true);
  ads.showBanner();
  EXPECT_TRUE(ads.bannerShown());
  ads.hideBanner();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_EQ(events.named("hideBanner").size(), 1u);
}

}  // namespace
