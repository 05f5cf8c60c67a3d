// The profile file as one player action after another meets it: batches that land as one replace,
// hand-edited values dropped one by one, failed saves told once and retried, the notice on screen
// while nothing is saved, and the store events of a batch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <regex>

#include "engine/services_impl.h"
#include "engine/settings_file.h"
#include "helpers.h"
#include "platform/ui.h"

using lr::FileSettingsStore;
using lr::StoreBatch;
using lrtest::filesBelow;
using lrtest::LogLines;
using lrtest::readFile;
using lrtest::TempDir;
using lrtest::writeFile;

namespace {

namespace fs = std::filesystem;
using IntMap = lr::MemorySettingsStore::IntMap;
using TextMap = lr::MemorySettingsStore::TextMap;

TEST(ProfileBatch, ABatchLandsAsOneReplaceAndItsReadsSeeItsWrites) {
  TempDir dir;
  const auto path = dir / "profile.json";
  FileSettingsStore store(path);
  {
    // The inner scope sets the moment of the save: the batch ends with its StoreBatch object,
    // before the write count is checked.
    StoreBatch action(store, "firstRunSetUp");
    for (int i = 0; i < 146; ++i) store.setInt("key" + std::to_string(i), i);
    EXPECT_EQ(store.getInt("key145"), 145) << "reads inside a batch see its writes";
    {
      // Ending a nested batch must not save; its write waits for the outer one.
      StoreBatch inner(store, "nested");
      store.setString("Car0Color", "Ant_Red");
    }
    EXPECT_FALSE(fs::exists(path)) << "nothing reaches the disk before the outermost batch ends";
    EXPECT_EQ(store.writeCount(), 0);
  }
  EXPECT_EQ(store.writeCount(), 1);
  // A second store on the same path sees only what reached the disk, so these reads prove that the
  // single replace held the writes of both batches.
  FileSettingsStore again(path);
  EXPECT_EQ(again.getInt("key0"), 0);
  EXPECT_EQ(again.getInt("key145"), 145);
  EXPECT_EQ(again.getString("Car0Color"), "Ant_Red");

  // A batch that changes nothing writes nothing; writes outside a batch land one by one.
  { StoreBatch nothing(store, "nothing"); }
  store.setInt("key1", 1);  // the same value: no change
  EXPECT_EQ(store.writeCount(), 1);
  store.setInt("TotalCoins", 10);
  store.deleteKey("key2");
  // One save for the batch, one for the new TotalCoins and one for the deletion; the empty batch
  // and the unchanged key1 add none.
  EXPECT_EQ(store.writeCount(), 3);
}

TEST(ProfileBatch, StoreEventsKeepOnePerKeyInOrderAndABatchAddsOneWhenItLands) {
  lr::World world(lrtest::fixtureConfig());
  std::vector<std::string> seen;
  // Copies the two views into strings, so the list does not depend on how long the logged text
  // lives.
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    seen.push_back(std::string(type) + ":" + std::string(name));
  });
  lr::SettingsStore& store = world.store();
  store.setInt("before", 1);
  {
    StoreBatch purchase(store, "carPurchase");
    store.setInt("iscar1Purchased", 1);
    {
      StoreBatch wallet(store, "inner");
      store.setInt("TotalCoins", 2000);
    }
    store.setString("Car1Color", "Bee_Orange");
  }
  { StoreBatch empty(store, "empty"); }
  // Each changed key is reported as it is set, and the batch event follows once the outermost
  // batch lands, under that batch's name. The inner batch and the empty one leave no event.
  EXPECT_EQ(seen, (std::vector<std::string>{"store:before", "store:iscar1Purchased", "store:TotalCoins",
                                            "store:Car1Color", "storeBatch:carPurchase"}));
}

// ---- value-by-value tolerance ----

struct BadValue {
  const char* what;
  const char* json;   // a profile holding good values around one bad one
  const char* named;  // how the warning names the key and value
};

class HandEditedProfile : public ::testing::TestWithParam<BadValue> {};

// Takes one damaged profile through its whole life: opening it, the first change, a second change
// and reopening. The good values must survive every stage, and the file may be touched only from
// the first change on.
TEST_P(HandEditedProfile, DropsTheBadValueAloneNamesItAndKeepsTheOriginalOnce) {
  TempDir dir;
  const auto path = dir / "profile.json";
  const std::string original = GetParam().json;
  writeFile(path, original);
  LogLines log;
  FileSettingsStore store(path, &log);
  EXPECT_TRUE(store.quarantined().empty()) << "the file is not set aside whole";
  EXPECT_EQ(store.getInt("TotalCoins"), 5000);
  EXPECT_EQ(store.getInt("iscar3Purchased"), 1);
  EXPECT_EQ(store.getString("Car0Color"), "Ant_Red");
  ASSERT_EQ(store.openWarnings().size(), 1u);
  const std::string& warning = store.openWarnings()[0];
  EXPECT_NE(warning.find(GetParam().named), std::string::npos) << warning;
  EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;
  ASSERT_EQ(log.lines.size(), 1u);
  // The log gets the same text as openWarnings, with only the level put in front.
  EXPECT_EQ(log.lines[0], "warning: " + warning);
  EXPECT_EQ(readFile(path), original) << "nothing is written before the first change";

  // This save replaces the damaged file, and with it the only record of the dropped value, so the
  // original must be copied aside in the same folder first.
  store.setInt("TotalCoins", 4000);
  ASSERT_FALSE(store.keptOriginal().empty());
  EXPECT_EQ(readFile(store.keptOriginal()), original);
  EXPECT_EQ(store.keptOriginal().parent_path(), dir.path());
  store.setInt("TotalCoins", 3000);
  // The two files are the profile and the copy: the second save made no further copy and left no
  // temporary file behind.
  EXPECT_EQ(filesBelow(dir.path()).size(), 2u) << "one copy of the original, once";

  FileSettingsStore again(path);
  // The rewritten profile no longer holds the bad value, so opening it again has nothing to warn
  // about.
  EXPECT_TRUE(again.openWarnings().empty());
  EXPECT_EQ(again.getInt("TotalCoins"), 3000);
  EXPECT_EQ(again.getInt("iscar3Purchased"), 1);
  EXPECT_EQ(again.getString("Car0Color"), "Ant_Red");
}

// Neighbouring string literals are joined by the compiler, so each row can wrap these good values
// around its own bad one. The text stops short of the closing brace to let a row add another key
// to "ints".
#define GOOD_INTS R"("TotalCoins": 5000, "iscar3Purchased": 1)"
#define GOOD_TEXTS R"("texts": {"Car0Color": "Ant_Red"})"

// Numbers must be written as integers within int32: 1500.0 is refused although it is whole, and
// -2147483649 is one below the minimum. When a key stands in both sections, the warning names the
// entry under "texts".
INSTANTIATE_TEST_SUITE_P(
    Values, HandEditedProfile,
    ::testing::Values(
        BadValue{"text", R"({"ints": {)" GOOD_INTS R"(, "car0Speed": "5000x"}, )" GOOD_TEXTS "}",
                 R"("car0Speed" = "5000x")"},
        BadValue{"fraction", R"({"ints": {)" GOOD_INTS R"(, "car0Speed": 1500.0}, )" GOOD_TEXTS "}",
                 R"("car0Speed" = 1500.0)"},
        BadValue{"beyond int32", R"({"ints": {)" GOOD_INTS R"(, "car0Speed": 99999999999}, )" GOOD_TEXTS "}",
                 R"("car0Speed" = 99999999999)"},
        BadValue{"below int32", R"({"ints": {)" GOOD_INTS R"(, "car0Speed": -2147483649}, )" GOOD_TEXTS "}",
                 R"("car0Speed" = -2147483649)"},
        BadValue{"null", R"({"ints": {)" GOOD_INTS R"(, "car0Speed": null}, )" GOOD_TEXTS "}",
                 R"("car0Speed" = null)"},
        BadValue{"number among texts",
                 R"({"ints": {)" GOOD_INTS R"(}, "texts": {"Car0Color": "Ant_Red", "x": 3}})",
                 R"("texts"."x" = 3)"},
        BadValue{"unknown section",
                 R"({"ints": {)" GOOD_INTS R"(}, )" GOOD_TEXTS R"(, "settings": {"v": 1}})",
                 R"(section "settings" = {"v":1})"},
        BadValue{"section not an object", R"({"ints": {)" GOOD_INTS R"(}, "texts": {"Car0Color": "Ant_Red"},
                 "int": [1, 2]})",
                 R"("int" = [1,2])"},
        BadValue{"one key twice",
                 R"({"ints": {)" GOOD_INTS R"(, "a": 1}, "texts": {"Car0Color": "Ant_Red", "a": "1"}})",
                 R"("texts"."a" = "1" is also in "ints")"}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores, so the spaces in the
      // descriptions are replaced. The cast is needed because isalnum is undefined for negative
      // char values.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Here the damaged section is "ints" itself: its contents are lost as a whole, but the texts
// beside it must still load and the file must not be quarantined.
TEST(HandEditedProfile, ASectionThatIsNotAnObjectLosesOnlyItself) {
  TempDir dir;
  const auto path = dir / "profile.json";
  writeFile(path, R"({"ints": [1, 2], "texts": {"Car0Color": "Ant_Red"}})");
  FileSettingsStore store(path);
  EXPECT_TRUE(store.quarantined().empty());
  EXPECT_EQ(store.getString("Car0Color"), "Ant_Red");
  ASSERT_EQ(store.openWarnings().size(), 1u);
  EXPECT_NE(store.openWarnings()[0].find(R"("ints" = [1,2] is not an object)"), std::string::npos);
}

TEST(HandEditedProfile, AnOriginalThatCannotBeKeptAsideIsNotReplaced) {
  TempDir dir;
  const auto path = dir / "profile.json";
  const std::string original = R"({"ints": {"TotalCoins": 5000, "bad": "x"}})";
  writeFile(path, original);
  // A folder nobody may write in (the store runs as an unprivileged user in a child when the
  // tests run as the superuser, who could write anyway); the exit code tells which checks failed.
  const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  // Without write permission on the folder no file can be created in it or renamed over another,
  // so neither the copy nor the new profile can be made.
  fs::permissions(dir.path(), readable);
  // Dropping the superuser's rights cannot be undone within a process, so it happens in a child,
  // and the parent keeps the rights it needs to clean up.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group has to change first: once the user id is given up, the process may no longer
    // change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(64);
    // Each failed check sets its own bit, so the exit code can name several at once: 5 means that
    // no failure was seen and the value was lost. The child leaves through _exit, which skips the
    // exit handlers and buffered output it inherited from the test runner.
    int failures = 0;
    FileSettingsStore store(path);
    store.setInt("TotalCoins", 1);
    if (!store.isSaveFailing()) failures |= 1;
    if (!store.keptOriginal().empty()) failures |= 2;
    if (store.getInt("TotalCoins") != 1) failures |= 4;  // still kept in memory
    ::_exit(failures);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Restored before the assertions that follow, since a failing ASSERT would leave the test with
  // the folder still read-only.
  fs::permissions(dir.path(), fs::perms::owner_all);
  // The exit code means something only if the child ended normally and was not killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: no failure seen, 2: claimed a copy, 4: lost the value, 64: no user";
  EXPECT_EQ(readFile(path), original);
  // Neither a partial copy nor a temporary file may be left beside the untouched original.
  EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"profile.json"});
}

// ---- failed saves ----

// A directory where the store's temporary file must go makes every save fail the same way, for
// any user, until it is removed.
fs::path blockSaves(const fs::path& profile) {
  // Has to match the temporary name the store picks, which includes the process id; it therefore
  // blocks only stores running in this same process.
  const fs::path blocker = profile.string() + ".tmp-" + std::to_string(::getpid());
  // A directory cannot be opened as a file for writing, not even by the superuser, whom
  // permissions would not stop.
  fs::create_directories(blocker);
  return blocker;
}

TEST(ProfileSaveFailure, IsToldOncePerKindRetriedAtEveryWriteAndClearedByASuccess) {
  TempDir dir;
  const auto path = dir / "profile.json";
  LogLines log;
  FileSettingsStore store(path, &log);
  store.setInt("TotalCoins", 1);
  ASSERT_FALSE(store.isSaveFailing());
  const fs::path blocker = blockSaves(path);
  // Values 2 to 199 make 198 writes. Each differs from the one before, so each is a real change
  // that tries to save.
  for (int i = 2; i < 200; ++i) store.setInt("TotalCoins", i);
  EXPECT_TRUE(store.isSaveFailing());
  ASSERT_EQ(log.lines.size(), 1u) << "one report for 198 failed writes";
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the line.
  EXPECT_EQ(log.lines[0].rfind("error: could not save the profile " + path.string(), 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find("progress is not being saved"), std::string::npos);
  // Read through a separate store, because the first one holds 199 in memory while the disk still
  // has the value saved before the block.
  EXPECT_EQ(FileSettingsStore(path).getInt("TotalCoins"), 1) << "the last saved profile is whole";

  fs::remove(blocker);
  // The next write is itself the retry: nothing else has to be called for saving to resume once
  // the obstacle is gone.
  store.setInt("TotalCoins", 500);
  EXPECT_FALSE(store.isSaveFailing());
  EXPECT_EQ(FileSettingsStore(path).getInt("TotalCoins"), 500);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1], "warning: the profile " + path.string() + " is saved again");

  // A new failure after a success is told again.
  blockSaves(path);
  store.setInt("TotalCoins", 501);
  // The lines are the first error, the "saved again" warning and the new error.
  EXPECT_EQ(log.lines.size(), 3u);
}

TEST(ProfileSaveFailure, IsAnErrorEventAndANoticeOnScreenUntilASaveSucceeds) {
  TempDir dir;
  const auto path = dir / "profile.json";
  auto file = std::make_unique<FileSettingsStore>(path);
  // Kept because the unique_ptr is moved into the config and then into the world, which owns the
  // store from there on. The log belongs to the world, so it can be attached only after the world
  // exists.
  FileSettingsStore* profile = file.get();
  lr::WorldConfig cfg = lrtest::fixtureConfig();
  cfg.store = std::move(file);
  lr::World world(std::move(cfg));
  profile->setLog(&world.log());
  std::vector<std::string> errors;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    // Counts only log events about a failed save, so other engine messages cannot upset the total.
    if (type == "log" && name.find("could not save") != std::string_view::npos)
      errors.push_back(std::string(name));
  });
  world.advanceFrame(20000);
  // With no failed save so far, a frame must not create the notice.
  EXPECT_EQ(world.find(lr::SaveNotice::kObjectName), nullptr);

  const fs::path blocker = blockSaves(path);
  // A failing save in each of 50 frames must still give one error event and one counted error, not
  // one per frame.
  for (int i = 0; i < 50; ++i) {
    world.store().setInt("TotalCoins", i);
    world.advanceFrame(20000);
  }
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(world.engineLog().errorCount(), 1);
  lr::GameObject* notice = world.find(lr::SaveNotice::kObjectName);
  ASSERT_NE(notice, nullptr) << "the player is told";
  EXPECT_TRUE(notice->activeInHierarchy());
  // The text sits on a child object, so the notice is found first and the line is then looked up
  // beneath it.
  lr::Transform* line = notice->transform().find(lr::SaveNotice::kTextObjectName);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->gameObject().getComponent<lr::UIText>()->text, lr::SaveNotice::kText);

  fs::remove(blocker);
  // The successful save alone does not remove the notice; the world has to run frames for that,
  // and two are allowed here.
  world.store().setInt("TotalCoins", 77);
  world.advanceFrame(20000);
  world.advanceFrame(20000);
  EXPECT_EQ(world.find(lr::SaveNotice::kObjectName), nullptr) << "gone once a save succeeded";
}

// ---- links ----

TEST(HeadlessLinks, AreAnOpenEventWithTheAddressAndStartNothing) {
  lr::World world(lrtest::fixtureConfig());
  std::vector<std::string> opened;
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    if (type == "open") opened.push_back(std::string(name));
  });
  // Stops the test here if the flag is set, before openUrl could start a real program on the
  // machine running the tests.
  ASSERT_FALSE(world.desktopApp().opensPrograms) << "a world opens no programs unless the window says so";
  EXPECT_TRUE(world.app().openUrl("https://example.org/rate"));
  EXPECT_FALSE(world.app().openUrl("javascript:alert(1)")) << "unsafe addresses are still refused";
  // One entry only: the refused address returned false and left no event either.
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/rate"});
}

}  // namespace
