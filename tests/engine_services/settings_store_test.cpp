#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>
#include <regex>
#include <thread>

#include "engine/settings_file.h"
#include "helpers.h"

using lr::FileSettingsStore;
using lrtest::filesBelow;
using lrtest::LogLines;
using lrtest::readFile;
using lrtest::TempDir;
using lrtest::writeFile;

namespace {

using IntMap = std::map<std::string, int, std::less<>>;
using TextMap = std::map<std::string, std::string, std::less<>>;

// Goes through the parser alone, because opening a store on a bad file would move that file away
// and change what the test is looking at.
bool parseFile(const std::filesystem::path& path, IntMap& ints, TextMap& texts, std::string& error) {
  return FileSettingsStore::parse(readFile(path), ints, texts, error);
}

TEST(FileSettingsStore, WritesAreThereAfterReopeningWithEveryKindOfValue) {
  TempDir dir;
  const auto path = dir / "nested/folder/profile.json";  // parent folders are made on the first write
  {
    // The store lives in its own block, so it is destroyed before the file is opened again and the
    // values checked below can only come from disk.
    FileSettingsStore store(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening alone writes nothing";
    store.setInt("TotalCoins", 2000);
    store.setInt("Lowest", INT_MIN);
    store.setInt("Highest", INT_MAX);
    store.setString("Car0Color", "Classic_Orange");
    // The escapes are UTF-8 for an accented e and the euro sign; the space after the first pair
    // also ends its hex escape, which would otherwise take in further hex digits.
    store.setString("Unicode", "caf\xc3\xa9 \xe2\x82\xac");
    store.setString("Changes", "was a text");
    store.setInt("Changes", 3);  // a key holds one kind of value
  }
  FileSettingsStore again(path);
  EXPECT_EQ(again.getInt("TotalCoins"), 2000);
  EXPECT_EQ(again.getInt("Lowest"), INT_MIN);
  EXPECT_EQ(again.getInt("Highest"), INT_MAX);
  EXPECT_EQ(again.getString("Car0Color"), "Classic_Orange");
  EXPECT_EQ(again.getString("Unicode"), "caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(again.getInt("Changes"), 3);
  EXPECT_EQ(again.getString("Changes", "none"), "none");
  EXPECT_EQ(again.getInt("Missing", 17), 17);
  EXPECT_TRUE(again.quarantined().empty());
}

TEST(FileSettingsStore, KeysThatLookLikePathsStayKeys) {
  TempDir dir;
  const auto path = dir / "sub/profile.json";
  const std::string keys[] = {"../../escape", "/etc/lanerush-owned", "CarColors/ClassicColors/Classic_Red",
                              "..", "a/../../b"};
  {
    FileSettingsStore store(path);
    int i = 0;
    for (const auto& key : keys) store.setInt(key, ++i);
    store.setString("../texts/escape", "x");
  }
  EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"sub/profile.json"});
  EXPECT_FALSE(std::filesystem::exists("/etc/lanerush-owned"));
  FileSettingsStore again(path);
  int i = 0;
  for (const auto& key : keys) EXPECT_EQ(again.getInt(key), ++i) << key;
  EXPECT_EQ(again.getString("../texts/escape"), "x");
}

TEST(FileSettingsStore, DeleteAllLeavesAnEmptyProfileOnDisk) {
  TempDir dir;
  const auto path = dir / "profile.json";
  FileSettingsStore store(path);
  store.setInt("TotalCoins", 5);
  store.setString("Name", "x");
  store.deleteAll();
  // The maps start with a stale entry, so finding them empty shows that parse replaces their
  // content and does not add to it.
  IntMap ints{{"stale", 1}};
  TextMap texts{{"stale", "1"}};
  std::string error;
  ASSERT_TRUE(parseFile(path, ints, texts, error)) << error;
  EXPECT_TRUE(ints.empty());
  EXPECT_TRUE(texts.empty());
  EXPECT_FALSE(store.hasKey("TotalCoins"));
}

// A writer killed at a random moment, again and again: what is on disk is always a whole
// profile, the last one written or the one before, never a torn one.
std::string payloadFor(int i) { return std::string(20000 + i % 977, static_cast<char>('a' + i % 26)); }

TEST(FileSettingsStore, AWriterKilledMidWriteLeavesTheOldOrTheNewProfile) {
  TempDir dir;
  const auto path = dir / "profile.json";
  std::mt19937 rng(std::random_device{}());
  int last = 0;
  for (int round = 0; round < 15; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FileSettingsStore store(path);
      int i = store.getInt("counter", 0);
      for (;;) {
        ++i;
        store.setString("payload", payloadFor(i));
        store.setInt("counter", i);
      }
    }
    // The first round waits for a first whole counter write so that there is an old profile to
    // keep (a slow machine or a sanitizer build may need a while for its first fsync).
    for (int wait = 0; round == 0 && wait < 20000; ++wait) {
      IntMap seen;
      TextMap seenTexts;
      std::string ignored;
      if (std::filesystem::exists(path) && parseFile(path, seen, seenTexts, ignored) && seen["counter"] > 0)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    IntMap ints;
    TextMap texts;
    std::string error;
    ASSERT_TRUE(parseFile(path, ints, texts, error)) << "round " << round << ": " << error;
    const int counter = ints["counter"];
    // The payload of step i is written just before the counter of step i.
    EXPECT_TRUE(texts["payload"] == payloadFor(counter) || texts["payload"] == payloadFor(counter + 1))
        << "round " << round << ": counter " << counter;
    EXPECT_GE(counter, last) << "round " << round << " went back to an older profile";
    last = counter;
  }
  EXPECT_GT(last, 0);
  // Opening the profile again clears the temporary files of the killed writers.
  FileSettingsStore reopened(path);
  EXPECT_EQ(reopened.getInt("counter"), last);
  EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"profile.json"});
}

struct CorruptCase {
  const char* what;
  // A std::string rather than a C string, because the binary case holds a zero byte in the middle
  // and gives its length of 7 explicitly.
  std::string bytes;
};

class CorruptProfile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptProfile, IsMovedAsideWithItsBytesAndNeverOverwritten) {
  TempDir dir;
  const auto path = dir / "profile.json";
  writeFile(path, GetParam().bytes);
  LogLines log;
  FileSettingsStore store(path, &log);

  const auto aside = store.quarantined();
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(
      std::regex_match(aside.filename().string(), std::regex(R"(profile\.json\.corrupt-\d{8}-\d{6})")))
      << aside;
  EXPECT_EQ(aside.parent_path(), dir.path());
  EXPECT_EQ(readFile(aside), GetParam().bytes);
  EXPECT_FALSE(std::filesystem::exists(path)) << "no new file before the first write";
  EXPECT_FALSE(store.hasKey("TotalCoins"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].rfind("error: ", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find(path.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(aside.string()), std::string::npos) << log.lines[0];
  // Why: the parser's message with its line and column, or what the JSON is instead of an object.
  EXPECT_TRUE(std::regex_search(log.lines[0], std::regex(R"(line \d+, column \d+|not a JSON object)")))
      << log.lines[0];

  store.setInt("TotalCoins", 7);
  IntMap ints;
  TextMap texts;
  std::string error;
  ASSERT_TRUE(parseFile(path, ints, texts, error)) << error;
  EXPECT_EQ(ints, (IntMap{{"TotalCoins", 7}}));
  EXPECT_EQ(readFile(aside), GetParam().bytes);
}

// Only what is not a JSON object is set aside whole; a bad value inside one is dropped alone
// (profile_file_test.cpp).
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptProfile,
    ::testing::Values(CorruptCase{"truncated", R"({"ints": {"TotalCoins": 20)"}, CorruptCase{"empty", ""},
                      CorruptCase{"not an object", "[1, 2]"},
                      CorruptCase{"binary", std::string("\x89PNG\0\xff\xfe", 7)},
                      CorruptCase{"nested 200000 deep", "{\"ints\": {\"a\": " + std::string(200000, '[') +
                                                            std::string(200000, ']') + "}}"},
                      CorruptCase{"nested one past the limit",
                                  "{\"ints\": {\"a\": " + std::string(63, '[') + std::string(63, ']') + "}}"},
                      CorruptCase{"text after a NUL byte", std::string("{\"ints\": {}}\0{\"texts\"", 18)}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A hostile profile is named by its place and the limit, and quoted only in part: a file that
// cannot be read at all in the error, a bad value inside one in the warning that drops it.
TEST(FileSettingsStore, MessagesAboutAHostileProfileAreShortAndPlaceTheFault) {
  struct Case {
    std::string bytes;
    bool wholeFileBad;
    std::string mentions;
  };
  const Case cases[] = {
      {"{\"ints\":\n {\"a\": " + std::string(100000, '[') + "}}", true,
       "line 2, column 70: arrays and objects nested deeper than 64"},
      {"{\"texts\": {\"a\": " + std::string(100000, '7') + "}}", true, "number overflow"},
      {"{\"ints\": {\"a\": \"" + std::string(1000000, 'x') + "\"}}", false, "\"ints\".\"a\" = \"xxxx"},
      {"{\"ints\": {\"" + std::string(1000000, 'k') + "\": \"1\"}}", false, "(1000000 bytes)"},
      {"{\"ints\": " + std::string(1000000, '1') + "}", true, "number overflow parsing '1111"},
      {"{\"ints\": " + std::string(1000000, 't') + "}", true, "invalid literal"},
  };
  for (const Case& c : cases) {
    IntMap ints;
    TextMap texts;
    std::string error;
    std::vector<std::string> dropped;
    EXPECT_EQ(FileSettingsStore::parse(c.bytes, ints, texts, error, &dropped), !c.wholeFileBad);
    const std::string message = c.wholeFileBad ? error : (dropped.empty() ? "" : dropped.front());
    EXPECT_NE(message.find(c.mentions), std::string::npos) << message.substr(0, 300);
    EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
  }
}

TEST(FileSettingsStore, ASecondBadFileDoesNotReplaceTheFirstKeptAside) {
  TempDir dir;
  const auto path = dir / "profile.json";
  writeFile(path, "first broken");
  FileSettingsStore one(path);
  // The first store has moved its file away, so this creates a new one at the same path; the
  // second open follows at once and still has to find a free name.
  writeFile(path, "second broken");
  FileSettingsStore two(path);
  ASSERT_FALSE(one.quarantined().empty());
  ASSERT_FALSE(two.quarantined().empty());
  EXPECT_NE(one.quarantined(), two.quarantined());
  EXPECT_EQ(readFile(one.quarantined()), "first broken");
  EXPECT_EQ(readFile(two.quarantined()), "second broken");
}

TEST(FileSettingsStore, ABadFileThatCannotBeMovedIsLeftAloneAndNothingIsWritten) {
  namespace fs = std::filesystem;
  TempDir dir;
  // The child may run as another user, who needs to read and pass through the outer folder to
  // reach the locked one.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const auto folder = dir / "locked";
  fs::create_directory(folder);
  const auto path = folder / "profile.json";
  writeFile(path, "{broken");
  // Nobody may rename or create files in the folder: the store cannot move the file aside.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The store runs in a child, as an unprivileged user when the tests run as the superuser (who
  // could write in the folder anyway). The exit code tells which checks failed.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Code 64 shares no bit with the failure flags 1, 2 and 4.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(64);
    int failures = 0;
    LogLines log;
    {
      FileSettingsStore store(path, &log);
      if (!store.quarantined().empty()) failures |= 1;
      store.setInt("TotalCoins", 9);
      if (store.getInt("TotalCoins") != 9) failures |= 2;  // still kept in memory
    }
    if (log.lines.empty() || log.lines[0].rfind("error: ", 0) != 0) failures |= 4;
    ::_exit(failures);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Permissions come back before the first check that can end the test, since a folder left locked
  // could not be emptied by an ordinary user.
  fs::permissions(folder, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: claimed to move it, 2: lost the value, 4: logged no error, 64: no user";
  EXPECT_EQ(readFile(path), "{broken");
  EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"locked/profile.json"});
}

}  // namespace
