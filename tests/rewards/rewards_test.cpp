// The rewarded-video offers: every result of the garage's video panel, the free-cash panel and
// the rewarded-video button handler, and the helpers that prepare and reflect the service.
#include <gtest/gtest.h>

#include "../menus/menu_test_support.h"
#include "platform/animation.h"
#include "profile/total_coins.h"
#include "profile/vorn_total_coins.h"
#include "rewards/free_coins_ad_promotion.h"
#include "rewards/get_awarded_cash.h"
#include "rewards/rewarded_video_button.h"
#include "rewards/vid_ad_stats.h"
#include "rewards/video_ad_starter.h"
#include "tests/support/case_names.h"

using lrtest::MenuWorld;

namespace {

// The panel shown when the coins do not suffice, reached from the garage.
struct FreeCashPanel {
  // Having no coins is what opens the panel: the tap on the speed upgrade cannot be paid for, so
  // InAppMenu appears instead. Each video is set to last 0.2 s, and waitForTheVideo runs for twice
  // that so that the result has arrived. The checks made right after a tap therefore see the state
  // before the result.
  MenuWorld m;
  explicit FreeCashPanel(const std::string& ads) : m(lrtest::withAds(ads + ",seconds=0.2")) {
    m.start("menu_panel_form");
    m.setCoins(0);
    m.openGarage();
    m.tap("upgradeSpeed");
    // An EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be used in
    // a constructor.
    EXPECT_TRUE(m.shown("InAppMenu"));
    m.settle();
  }
  void waitForTheVideo() { m.seconds(0.4); }
};

// The balance starts at 0, so coins is both the reward and the expected total. It also picks the
// log line: a non-zero value expects the reward message, 0 expects the text shown on the panel.
struct VideoCase {
  const char* ads;
  const char* text;
  const char* logLevel;
  int coins;
};

class RewardedVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(RewardedVideo, EachResultShowsItsTextAndPaysOnlyAFinishedVideo) {
  FreeCashPanel p(GetParam().ads);
  ASSERT_TRUE(p.m.shown("VidOffer")) << "a video is ready";
  p.m.tap("VidOffer");
  EXPECT_FALSE(p.m.shown("VidOffer"));
  p.waitForTheVideo();
  EXPECT_TRUE(p.m.shown("VidResult"));
  EXPECT_EQ(p.m.uiText("VidResultText"), GetParam().text);
  EXPECT_TRUE(p.m.logged(GetParam().logLevel, GetParam().coins
                                                  ? "Video completed. User rewarded 2000 credits."
                                                  : GetParam().text));
  EXPECT_EQ(p.m.coins(), GetParam().coins);
  EXPECT_EQ(p.m.uiText("CoinsText"), std::to_string(GetParam().coins));
}

INSTANTIATE_TEST_SUITE_P(Results, RewardedVideo,
                         ::testing::Values(VideoCase{"video=finished", "You earnd 2000 + 1000 Bounus cash",
                                                     "info", 2000},
                                           VideoCase{"video=skipped", "Video was skipped.", "warning", 0},
                                           VideoCase{"video=failed", "Video failed.", "error", 0}),
                         [](const auto& info) { return lrtest::caseName(info.param.ads); });

// The quantity is changed before the tap. The payment follows it, 750 instead of 2000, while the
// result text is fixed and stays the same.
TEST(RewardedVideoPanel, TheRewardFollowsRewardQtyButTheTextDoesNot) {
  FreeCashPanel p("video=finished");
  p.m.component<lr::RewardedVideoButton>("VidAdsPanel").rewardQty = 750;
  p.m.tap("VidOffer");
  p.waitForTheVideo();
  EXPECT_EQ(p.m.coins(), 750);
  EXPECT_EQ(p.m.uiText("VidResultText"), "You earnd 2000 + 1000 Bounus cash");
}

// The scene holding the panel is replaced while the video still runs, so the payment must not
// depend on the panel's objects being alive when the result comes.
TEST(RewardedVideoPanel, AResultArrivingAfterTheSceneWentStillPays) {
  FreeCashPanel p("video=finished");
  p.m.tap("VidOffer");
  p.m->loadScene("loop");
  p.waitForTheVideo();
  EXPECT_EQ(p.m->activeSceneName(), "loop");
  EXPECT_EQ(p.m.coins(), 2000);
}

TEST(RewardedVideoPanel, WithNoVideoReadyItSaysSo) {
  FreeCashPanel p("fill=none");
  EXPECT_FALSE(p.m.shown("VidOffer"));
  EXPECT_TRUE(p.m.shown("VidNone"));
  EXPECT_FALSE(p.m.shown("WATCH")) << "the free-cash panel hides its watch button too";
}

// Closing happens in two stages: the garage shows and the animator flag is set at once, while the
// panel stays active for its animation and must be off within 0.6 s. Switching it off in the tap
// would cut the animation short.
TEST(RewardedVideoPanel, GoBackReturnsToTheGarageAndClosesThePanelAfterItsAnimation) {
  FreeCashPanel p("video=finished");
  p.m.tap("VidClose");
  EXPECT_TRUE(p.m.shown("CarSelection"));
  EXPECT_TRUE(p.m.component<lr::Animator>("VidAdsPanel").getBool("earn"));
  EXPECT_TRUE(p.m.need("InAppMenu").activeSelf());
  p.m.seconds(0.6);
  EXPECT_FALSE(p.m.need("InAppMenu").activeSelf());
  // Opened again, the panel offers the video again.
  p.m.tap("upgradeSpeed");
  EXPECT_TRUE(p.m.shown("InAppMenu"));
  EXPECT_TRUE(p.m.shown("VidOffer"));
}

// This button pays 1000, apart from the 2000 of the video offer on the same panel.
TEST(FreeCash, AFinishedVideoAddsAThousand) {
  FreeCashPanel p("video=finished");
  p.m.tap("WATCH");
  EXPECT_FALSE(p.m.shown("WATCH"));
  p.waitForTheVideo();
  EXPECT_EQ(p.m.coins(), 1000);
  EXPECT_TRUE(p.m.shown("VideoWathced"));
  EXPECT_EQ(p.m.component<lr::TextMesh>("FreeCashCoins").text, "1000");
  EXPECT_TRUE(p.m.logged("info", "InAppMenu    WATCH"));
}

// A skipped video gives neither notice, unlike a failed one, which shows NoVideo. The watch button
// stays hidden in both the finished and the skipped case.
TEST(FreeCash, ASkippedVideoHidesTheWatchButtonAndAddsNothing) {
  FreeCashPanel p("video=skipped");
  p.m.tap("WATCH");
  p.waitForTheVideo();
  EXPECT_EQ(p.m.coins(), 0);
  EXPECT_FALSE(p.m.shown("WATCH"));
  EXPECT_FALSE(p.m.shown("VideoWathced"));
  EXPECT_FALSE(p.m.shown("NoVideo"));
}

TEST(FreeCash, AFailedVideoSaysNoVideo) {
  FreeCashPanel p("video=failed");
  p.m.tap("WATCH");
  p.waitForTheVideo();
  EXPECT_TRUE(p.m.shown("NoVideo"));
  EXPECT_EQ(p.m.coins(), 0);
}

// The tap starts the video and closes the panel together, so the result arrives with the panel
// already hidden and must still be paid.
TEST(FreeCash, GetMoreHidesThePanelAtOnceAndTheCoinsStillArrive) {
  FreeCashPanel p("video=finished");
  p.m.tap("GETMORE");
  EXPECT_FALSE(p.m.shown("InAppMenu"));
  EXPECT_TRUE(p.m.shown("CarSelection")) << "the player is not left without a panel";
  p.waitForTheVideo();
  EXPECT_EQ(p.m.coins(), 1000);
}

// The panel is off by the time of these checks, so each child's own flag is read. They decide what
// the next opening shows: the watch button on, both notices off.
TEST(FreeCash, BackReturnsToTheGarageWithThePanelReset) {
  FreeCashPanel p("video=failed");
  p.m.tap("WATCH");
  p.waitForTheVideo();
  ASSERT_TRUE(p.m.shown("NoVideo"));
  p.m.tap("BACK");
  EXPECT_TRUE(p.m.shown("CarSelection"));
  EXPECT_FALSE(p.m.need("InAppMenu").activeSelf());
  EXPECT_FALSE(p.m.need("NoVideo").activeSelf());
  EXPECT_TRUE(p.m.need("WATCH").activeSelf());
  EXPECT_FALSE(p.m.need("VideoWathced").activeSelf());
}

TEST(FreeCash, ANewBalanceIsSpendableInTheGarageAtOnce) {
  FreeCashPanel p("video=finished");
  // 900 coins do not cover the 1500 upgrade, but 900 + 1000 = 1900 do, so the pop-up at the end
  // proves that the garage sees the new balance.
  p.m.setCoins(900);
  p.m.tap("WATCH");
  p.waitForTheVideo();
  p.m.tap("BACK");
  p.m.tap("upgradeSpeed");  // 1500 coins now cover the 1500 upgrade
  EXPECT_TRUE(p.m.shown("PopUp"));
}

struct RewardedCase {
  const char* ads;
  int stored;  // after a balance of 500
};

class AwardedCash : public ::testing::TestWithParam<RewardedCase> {};

// The instance is set as soon as the component is added, before any frame. The log line must
// appear exactly when the money is paid, so the last check compares the two conditions.
TEST_P(AwardedCash, PaysAThousandIntoTheStoreOnSuccessOnly) {
  MenuWorld m(lrtest::withAds(std::string(GetParam().ads) + ",seconds=0.1"));
  m.setCoins(500);
  auto& cash = m->createObject("Cash").addComponent<lr::GetAwardedCash>();
  EXPECT_EQ(lr::GetAwardedCash::instance.get(), &cash);
  m.frame();
  cash.GetRewarde();
  m.seconds(0.3);
  EXPECT_EQ(m.coins(), GetParam().stored);
  EXPECT_EQ(m.logged("info", "adsf"), GetParam().stored == 1500);
}

// The payment must reach both the store and the text on screen: 200 + 1000 = 1200.
TEST(AwardedCash, TheMainPanelsFreeCoinsButtonPaysAndTheBalanceShowsIt) {
  MenuWorld m(lrtest::withAds("rewarded=success,seconds=0.1"));
  m.start("menu_panel_form");
  m.setCoins(200);
  m.component<lr::VornTotalCoins>("CoinBar").UpdateCoins();
  m.tap("FreeCoinsButton");
  m.seconds(0.3);
  EXPECT_EQ(m.coins(), 1200);
  EXPECT_EQ(m.uiText("CoinsText"), "1200");
}

// Having no ad to show ends like a failed one: the 500 coins stay as they were.
INSTANTIATE_TEST_SUITE_P(Results, AwardedCash,
                         ::testing::Values(RewardedCase{"rewarded=success", 1500},
                                           RewardedCase{"rewarded=fail", 500},
                                           RewardedCase{"fill=none", 500}),
                         [](const auto& info) { return lrtest::caseName(info.param.ads); });

TEST(VidAdStats, ShowsTheOfferOrTheNoticeAndNeverHides) {
  MenuWorld m(lrtest::withAds("fill=none"));
  lr::GameObject& offer = m->createObject("Offer");
  lr::GameObject& notice = m->createObject("Notice");
  offer.setActive(false);
  notice.setActive(false);
  lr::GameObject& holder = m->createObject("Holder");
  // The holder is switched off while the component is added and its two panels are assigned.
  // Switching it on then runs the check with both references in place.
  holder.setActive(false);
  auto& stats = holder.addComponent<lr::VidAdStats>();
  stats.AdsPanel = offer;
  stats.NotificationPanel = notice;
  holder.setActive(true);
  EXPECT_FALSE(offer.activeSelf());
  EXPECT_TRUE(notice.activeSelf());
  holder.setActive(false);
  // A default configuration has a video ready, so the second activation shows the offer. The
  // notice from the first one stays on, because the component only turns panels on.
  m->localAds().configure(lr::AdConfig{});
  holder.setActive(true);
  EXPECT_TRUE(offer.activeSelf());
  EXPECT_TRUE(notice.activeSelf());
}

TEST(VideoAdStarter, InitialisesInTestModeAndWaitsForAVideo) {
  // The settings have to be filled in before the world is built from them.
  lrtest::MenuWorldOptions options = lrtest::withAds("fill=none");
  options.settings["videoStarterGameId"] = "starter-id";
  MenuWorld m(options);
  m->createObject("Starter").addComponent<lr::VideoAdStarter>();
  m.frame();
  EXPECT_TRUE(m->videoAds().isInitialized());
  const int checks = m.countEvents("ad:isReady");
  // Checks half a second apart fit twice into 1.05 s, with 0.05 s to spare.
  m.seconds(1.05);
  EXPECT_GE(m.countEvents("ad:isReady") - checks, 2) << "it keeps checking every half second";
  m->localAds().configure(lr::AdConfig{});
  // Longer than one interval, so the starter has found the video before the count is taken. The
  // 1.5 s that follow would hold about three more checks if it were still polling.
  m.seconds(0.6);
  const int afterReady = m.countEvents("ad:isReady");
  m.seconds(1.5);
  EXPECT_EQ(m.countEvents("ad:isReady"), afterReady) << "and stops once a video is ready";
}

// Support is tested before initialising, so on an unsupported service the starter leaves it
// untouched.
TEST(VideoAdStarter, AnUnsupportedServiceIsNotInitialised) {
  MenuWorld m(lrtest::withAds("supported=no"));
  m->createObject("Starter").addComponent<lr::VideoAdStarter>();
  m.frame();
  EXPECT_FALSE(m->videoAds().isInitialized());
}

}  // namespace
