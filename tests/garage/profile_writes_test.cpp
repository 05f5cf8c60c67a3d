// Each player action is one atomic replace of the profile file: a first start writes it once, a
// purchase once, and a process killed at any moment of a storm of purchases and runs leaves the
// profile exactly as it was before or after some whole action.
//
// The kill test runs LANERUSH_KILL_ROUNDS rounds (default 40, well under a minute). The full run:
//   LANERUSH_KILL_ROUNDS=1000 build/release/tests/test_garage --gtest_filter='PurchaseKills.*'
// prints its count of kills and of lost and mixed states.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "../engine_services/helpers.h"
#include "../menus/menu_test_support.h"
#include "core/format.h"
#include "garage/car_prices.h"
#include "run/results_figures.h"

using lr::buyPopUP;
using lr::carSelection;
using lrtest::MenuWorld;
using lrtest::TempDir;

namespace {

lrtest::MenuWorldOptions onFile(const std::filesystem::path& file) {
  lrtest::MenuWorldOptions options;
  options.profileFile = file;
  return options;
}

TEST(ProfileWrites, AFirstStartWritesTheProfileOnce) {
  TempDir dir;
  MenuWorld m(onFile(dir / "profile.json"));
  m.start("menu_panel_form");
  m.frame(10);
  EXPECT_EQ(m.storedInt("InitialCarsSetupComplete"), 1);
  EXPECT_EQ(m.profileFile()->writeCount(), 1) << "the first-run set-up lands as one write";
  lr::FileSettingsStore reopened(dir / "profile.json");
  EXPECT_EQ(reopened.ints(), m.profile().ints());
  EXPECT_EQ(reopened.texts(), m.profile().texts());
}

TEST(ProfileWrites, APurchaseAndAnUpgradeWriteTheProfileOnceEach) {
  TempDir dir;
  MenuWorld m(onFile(dir / "profile.json"));
  m.start("menu_panel_form");
  m.setCoins(30000);
  m.openGarage();
  m.tap("next");
  m.waitForTurntable();
  m.tap("buycar");
  ASSERT_TRUE(m.shown("PopUp"));
  int before = m.profileFile()->writeCount();
  m.tap("YES");
  EXPECT_EQ(m.profileFile()->writeCount(), before + 1);
  m.frame(5);
  lr::FileSettingsStore onDisk(dir / "profile.json");
  EXPECT_EQ(onDisk.getInt("iscar1Purchased"), 1);
  EXPECT_EQ(onDisk.getInt("TotalCoins"), 20000);

  m.tap("upgradeSpeed");
  ASSERT_TRUE(m.shown("PopUp"));
  before = m.profileFile()->writeCount();
  m.tap("YES");
  EXPECT_EQ(m.profileFile()->writeCount(), before + 1);
  lr::FileSettingsStore again(dir / "profile.json");
  EXPECT_EQ(again.getInt("car1Speed"), 35);
  EXPECT_EQ(again.getInt("car1UpgradedSpeed"), 1);
  EXPECT_EQ(again.getInt("TotalCoins"), 20000 - 2000);
}

// ---- the kill storm ----

// The keys the storm changes; every other key must stay as the first start left it.
struct Ledger {
  int coins = 0, speed = 0, handling = 0, brakes = 0, speedUps = 0, handlingUps = 0, brakesUps = 0, best = 0;
  int redOwned = 0;
  std::string paint;
  bool operator==(const Ledger&) const = default;
};

Ledger ledgerOf(const lr::MemorySettingsStore& s) {
  return {s.getInt("TotalCoins"),         s.getInt("car0Speed"),         s.getInt("car0Handling"),
          s.getInt("car0Brakes"),         s.getInt("car0UpgradedSpeed"), s.getInt("car0UpgradedHandling"),
          s.getInt("car0UpgradedBrakes"), s.getInt("highwayHighScore"),  s.getInt("AntColors/Ant_Red"),
          s.getString("Car0Color")};
}

constexpr int kStartCoins = 5000000;
const char* const kStats[] = {"Speed", "Handling", "Brakes"};

// Action i of the storm: even ones a run's end, odd ones a purchase through the pop-up (upgrades
// of car 0, then the red paint again and again). A run's end is two actions of the results
// screen, 0.8 s apart: its cash is paid when the screen shows, its high score stored when the
// score is revealed; each lands on its own.
bool isRun(int i) { return i % 2 == 0; }
int runCash(int i) { return 100 + i % 997; }

// One write of the storm: action i, or for a run the first (payment) or second (record) part.
struct Step {
  int action;
  bool record;
};

std::vector<Step> stormSteps(int actions) {
  std::vector<Step> steps;
  for (int i = 0; i < actions; ++i) {
    steps.push_back({i, false});
    if (isRun(i)) steps.push_back({i, true});
  }
  return steps;
}

// The state after the first k steps, worked out on paper.
std::vector<Ledger> expectedStates(const Ledger& start, const std::vector<Step>& steps) {
  std::vector<Ledger> out{start};
  Ledger l = start;
  for (const Step& step : steps) {
    const int i = step.action;
    if (isRun(i) && !step.record) {
      l.coins += runCash(i);
    } else if (isRun(i)) {
      l.best = std::max(l.best, i + 1);
    } else if (i < 60) {
      const int k = (i / 2) % 3;
      int* stat[] = {&l.speed, &l.handling, &l.brakes};
      int* ups[] = {&l.speedUps, &l.handlingUps, &l.brakesUps};
      l.coins -= *lr::prices::upgradePrice(kStats[k], *stat[k]);
      *stat[k] += 5;
      *ups[k] += 1;
    } else {
      l.coins -= lr::prices::kPaintPrice;
      l.redOwned = 1;
      l.paint = "Ant_Red";
    }
    out.push_back(l);
  }
  return out;
}

// Carries out one step with the game's own code.
void act(MenuWorld& m, const Step& step) {
  lr::SettingsStore& store = m->store();
  const int i = step.action;
  if (isRun(i)) {
    if (!step.record)
      lr::results::payRunCash(store, runCash(i));
    else
      lr::results::recordHighScore(store, "highway", static_cast<float>(i + 1));
    return;
  }
  buyPopUP& popUp = *buyPopUP::instance;
  if (i < 60) {
    const char* stat = kStats[(i / 2) % 3];
    buyPopUP::upgradeName = stat;
    buyPopUP::transactionType = std::string(buyPopUP::UpgradeTransaction);
    buyPopUP::transactionCost = *lr::prices::upgradePrice(stat, store.getInt(std::string("car0") + stat, 15));
  } else {
    buyPopUP::paintName = "Red";
    buyPopUP::transactionType = std::string(buyPopUP::PaintTransaction);
    buyPopUP::transactionCost = lr::prices::kPaintPrice;
  }
  buyPopUP::transactionCarIndex = 0;
  buyPopUP::transactionCarName = "Ant";
  popUp.gameObject().setActive(true);
  popUp.ConfirmThisTransaction();
}

int killRounds() {
  const char* text = std::getenv("LANERUSH_KILL_ROUNDS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 40;
}

TEST(PurchaseKills, AKilledGameLeavesTheStateBeforeOrAfterAWholeAction) {
  TempDir dir;
  const auto path = dir / "profile.json";
  // The first start and the coins, then the storm's starting point.
  lr::MemorySettingsStore::IntMap startInts;
  lr::MemorySettingsStore::TextMap startTexts;
  Ledger start;
  {
    MenuWorld m(onFile(path));
    m.start("menu_panel_form");
    m.setCoins(kStartCoins);
    m.openGarage();
    m.frame(3);
    start = ledgerOf(m.profile());
  }
  {
    lr::FileSettingsStore s(path);
    startInts = s.ints();
    startTexts = s.texts();
  }
  const std::vector<Step> steps = stormSteps(150000);
  const std::vector<Ledger> states = expectedStates(start, steps);

  // Where a profile on disk stands in the storm: the number of whole steps in it, or -1.
  auto position = [&](int from, std::string& why) {
    lr::FileSettingsStore s(path);
    if (!s.openWarnings().empty()) {
      why = s.openWarnings()[0];
      return -1;
    }
    for (const auto& [key, value] : startInts)
      if (key != "TotalCoins" && key.rfind("car0", 0) != 0 && key != "highwayHighScore" &&
          key != "AntColors/Ant_Red" && s.getInt(key, value + 1) != value) {
        why = "the key " + key + " changed";
        return -1;
      }
    for (const auto& [key, value] : startTexts)
      if (key != "Car0Color" && s.getString(key, "(none)") != value) {
        why = "the text " + key + " changed";
        return -1;
      }
    const Ledger now = ledgerOf(s);
    for (std::size_t k = static_cast<std::size_t>(std::max(from, 0)); k < states.size(); ++k)
      if (states[k] == now) return static_cast<int>(k);
    why = "coins " + std::to_string(now.coins) + " and stats match no whole action after " +
          std::to_string(from);
    return -1;
  };

  std::mt19937 rng(std::random_device{}());
  const int rounds = killRounds();
  int kills = 0, lost = 0, mixed = 0, done = 0;
  for (int round = 0; round < rounds; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      MenuWorld m(onFile(path));
      m.start("menu_panel_form");
      m.openGarage();
      std::string ignored;
      int k = position(0, ignored);
      if (k < 0) ::_exit(3);
      const char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(4);
      for (;; ++k) act(m, steps[static_cast<std::size_t>(k)]);
    }
    ::close(ready[1]);
    char go = 0;
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "round " << round << ": the game did not start (exit " << WEXITSTATUS(status)
                         << ")";
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    ++kills;
    std::string why;
    const int now = position(0, why);
    if (now < 0) {
      ++mixed;
      ADD_FAILURE() << "round " << round << ": not the state of any whole action: " << why;
      break;
    }
    if (now < done) {
      ++lost;
      ADD_FAILURE() << "round " << round << ": went back from " << done << " actions to " << now;
    }
    done = now;
  }
  std::printf("kill storm: %d kills, %d whole steps landed, %d lost states, %d mixed states\n", kills, done,
              lost, mixed);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(done, rounds) << "the storm hardly ran";
}

}  // namespace
