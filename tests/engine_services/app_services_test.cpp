/*
 * Checks three services of a World: opening web addresses, saving screenshots and writing the
 * event log. Hooks stand in for the browser and the screen capture, recording what they are given,
 * so the tests see exactly what would reach the desktop. The event log is instead written to a
 * real temporary file, flushed, and read back line by line as JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/services_impl.h"
#include "helpers.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "tests/support/case_names.h"

using namespace lr;

namespace {

// One address and the verdict that both isSafeUrl and openUrl must give for it.
struct UrlCase {
  const char* url;
  bool safe;
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {
 protected:
  World world{lrtest::fixtureConfig()};
};

TEST_P(OpenUrl, OpensOnlyPlainWebAddressesAndNeverHandsOthersOn) {
  const UrlCase& c = GetParam();
  std::vector<std::string> launched;
  // The hook reports success, so a false from openUrl means that the address was refused, not that
  // a launch failed.
  world.desktopApp().launchBrowser = [&](const std::string& url) {
    launched.push_back(url);
    return true;
  };
  // Taken before the calls, so warnings logged while the World was being set up do not count.
  const int warnings = world.engineLog().warningCount();
  EXPECT_EQ(DesktopApp::isSafeUrl(c.url), c.safe) << c.url;
  EXPECT_EQ(world.app().openUrl(c.url), c.safe) << c.url;
  if (c.safe) {
    EXPECT_EQ(launched, std::vector<std::string>{c.url});
  } else {
    EXPECT_TRUE(launched.empty()) << c.url;
    // The two calls above add one warning between them.
    EXPECT_EQ(world.engineLog().warningCount(), warnings + 1);
  }
}

// Refused cases include a missing host, a port above 65535, a percent sign without two hex digits,
// a user part before the host, and a space or line break anywhere in the text.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    ::testing::Values(
        UrlCase{"https://example.com", true}, UrlCase{"http://example.com:8080/a/b?x=1&y=2#top", true},
        UrlCase{"HTTPS://Example.COM/store/apps/details?id=com.example.game", true},
        UrlCase{"https://example.com/a%20b", true}, UrlCase{"https://[2001:db8::1]:443/", true},
        UrlCase{"javascript:alert(1)", false}, UrlCase{"file:///etc/passwd", false},
        UrlCase{"ftp://example.com/", false}, UrlCase{"https://", false}, UrlCase{"https:///path", false},
        UrlCase{"https://example.com/$(reboot)", false}, UrlCase{"https://example.com/`id`", false},
        UrlCase{"https://example.com/a;reboot", false}, UrlCase{"https://example.com/a|sh", false},
        UrlCase{"https://example.com/a b", false}, UrlCase{"https://example.com/\n--new-window", false},
        UrlCase{"https://exa mple.com", false}, UrlCase{"https://user@evil.example", false},
        UrlCase{"https://example.com:99999/", false}, UrlCase{"https://example.com/'quoted'", false},
        UrlCase{"https://example.com/%zz", false}, UrlCase{" https://example.com", false},
        UrlCase{"-https://example.com", false}),
    [](const auto& info) {
      // GoogleTest needs a unique name for each case, so the index is passed along with the
      // verdict and the address.
      return lrtest::caseName(info.index, info.param.safe ? "opens" : "refuses", info.param.url);
    });

TEST(DesktopApp, ScreenshotsStayInTheDataFolder) {
  lrtest::TempDir dir;
  WorldConfig cfg = lrtest::fixtureConfig();
  cfg.dataFolder = dir.path();
  World world(std::move(cfg));
  std::vector<std::filesystem::path> saved;
  world.desktopApp().captureHook = [&](const std::filesystem::path& p) {
    saved.push_back(p);
    return true;
  };
  // Names with a folder part, absolute paths and the parent folder must be turned away before the
  // capture hook is reached.
  for (const char* bad : {"../ScreenShot-1.png", "shots/ScreenShot-1.png", "/tmp/x.png", "..", ""})
    world.app().captureScreenshot(bad);
  EXPECT_TRUE(saved.empty());
  world.app().captureScreenshot("ScreenShot-720X1280-0.png");
  // A plain file name is joined to the configured data folder.
  EXPECT_EQ(saved, std::vector<std::filesystem::path>{dir / "ScreenShot-720X1280-0.png"});
}

TEST(EventLog, WritesOneJsonLinePerEventWithTimeTypeNameAndFields) {
  lrtest::TempDir dir;
  World world(lrtest::fixtureConfig());
  ASSERT_TRUE(world.eventLog().open(dir / "events.jsonl"));
  // Five frames of 20000 microseconds put the clock at 0.1 s, the time expected on the coins event
  // below.
  for (int i = 0; i < 5; ++i) world.advanceFrame(20000);
  world.store().setInt("TotalCoins", 2500);
  world.store().setString("Car0Color", "Classic_Red");
  world.log().error("Video failed.");
  world.store().deleteAll();
  // The log is still open, so its buffered lines must reach the file before it is read.
  world.eventLog().flush();

  std::vector<nlohmann::json> lines;
  std::istringstream in(lrtest::readFile(dir / "events.jsonl"));
  // parse throws on a line that is not one complete JSON value, which fails the test.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // Returns a copy of the first event that matches both type and name. If there is none, it
  // records a failure and returns null.
  auto find = [&](const std::string& type, const std::string& name) {
    for (auto& l : lines)
      if (l["type"] == type && l["name"] == name) return l;
    ADD_FAILURE() << "no " << type << " event " << name;
    return nlohmann::json();
  };
  const auto coins = find("store", "TotalCoins");
  EXPECT_EQ(coins["value"], 2500);
  EXPECT_EQ(coins["t"], 0.1);
  EXPECT_EQ(find("store", "Car0Color")["value"], "Classic_Red");
  const auto log = find("log", "Video failed.");
  EXPECT_EQ(log["level"], "error");
  EXPECT_EQ(log["text"], "Video failed.");
  // Deleting everything is logged as a single event with the name "*", not as one event per key.
  EXPECT_EQ(find("store", "*")["deleted"], true);
  EXPECT_EQ(world.engineLog().errorCount(), 1);
}

}  // namespace
