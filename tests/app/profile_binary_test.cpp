// The program and its profile file, as a player's hand-edits, mistakes on the command line and
// headless runs meet them: bad values are dropped one by one, what is not a profile file is
// refused untouched, a symlinked profile is written through, and links in headless runs are
// only recorded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ProgramRun {
  int exitCode = -1;  // 124: still running when the time ran out
  std::string out, err;
};

class ProfileBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::path(::testing::TempDir()) / ("lanerush_profile_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }

  // Runs the program headless on the shipped content with `profile`, stopped after `seconds` of
  // real time if it has not ended by then.
  ProgramRun run(const fs::path& profile, const std::string& args, int seconds = 60,
                 const std::string& environment = "") const {
    const std::string command = environment + " timeout " + std::to_string(seconds) + " '" + LANERUSH_BINARY +
                                "' --headless --seed 3 --profile '" + profile.string() + "' " + args +
                                " > '" + file("stdout").string() + "' 2> '" + file("stderr").string() +
                                "' < /dev/null";
    const int status = std::system(command.c_str());
    ProgramRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(file("stdout"));
    r.err = readFile(file("stderr"));
    return r;
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != "stdout" && name != "stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(ProfileBinary, ValuesOfTheWrongKindAreDroppedOneByOneAndTheOriginalIsKept) {
  const std::string original = R"({"ints": {"TotalCoins": 5000, "iscar1Purchased": 1, "car1Speed": "5000x",
  "car2Speed": 1500.0, "car3Speed": 99999999999, "car4Speed": null, "InitialCarsSetupComplete": 1},
  "texts": {"Car0Color": "Classic_Red"}, "settings": {"volume": 3}}
)";
  write("profile.json", original);
  // Opening the garage writes the profile (the shown car).
  write("script.jsonl",
        "{\"wait\": \"scene\", \"name\": \"MainMenu\"}\n{\"after\": 0.5, \"tap\": \"PlayButton\"}\n"
        "{\"after\": 0.5, \"quit\": true}\n");
  const ProgramRun r =
      run(file("profile.json"), "--script '" + file("script.jsonl").string() + "' --seconds 10 --summary");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"totalCoins\":5000"), std::string::npos) << "the coins are kept: " << r.out;
  for (const char* named : {"\"car1Speed\" = \"5000x\"", "\"car2Speed\" = 1500.0",
                            "\"car3Speed\" = 99999999999", "\"car4Speed\" = null", "\"settings\""})
    EXPECT_NE(r.err.find(named), std::string::npos) << named << " is not named in: " << r.err;
  EXPECT_NE(r.err.find(file("profile.json").string()), std::string::npos) << "the file is not named";

  // The original is kept once, byte for byte; the profile keeps every good value.
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("profile.json.original-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readFile(kept[0]), original);
  const auto now = nlohmann::json::parse(readFile(file("profile.json")));
  EXPECT_EQ(now["ints"]["TotalCoins"], 5000);
  EXPECT_EQ(now["ints"]["iscar1Purchased"], 1);
  EXPECT_FALSE(now.contains("settings"));

  // A second start finds nothing to drop and keeps no second copy.
  const ProgramRun again = run(file("profile.json"), "--scene MainMenu --frames 10 --summary");
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err.find("dropped"), std::string::npos) << again.err;
  EXPECT_EQ(entries().size(), 3u) << "the profile, its one kept original and the script";
}

TEST_F(ProfileBinary, AFileThatIsNotJsonIsSetAsideWholeWithTheParsersLineAndColumn) {
  write("profile.json", "{\"ints\": {\"TotalCoins\": 20,\n  oops}}");
  const ProgramRun r = run(file("profile.json"), "--scene MainMenu --frames 5");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("line 2, column 3"), std::string::npos) << r.err;
  bool aside = false;
  for (const auto& name : entries()) aside = aside || name.rfind("profile.json.corrupt-", 0) == 0;
  EXPECT_TRUE(aside);
}

// What --profile may name that is not a profile file: refused at once, exit 2, nothing moved.
struct NotAProfile {
  const char* what;
  std::function<void(const fs::path&)> make;  // makes it at the given path
  const char* named;                          // in the error
};

class NotAProfileFile : public ProfileBinary, public ::testing::WithParamInterface<NotAProfile> {};

TEST_P(NotAProfileFile, IsRefusedWithExitTwoAndLeftAsItIs) {
  const fs::path path = file("profile.json");
  GetParam().make(path);
  const auto before = entries();
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  const ProgramRun r = run(path, "--scene MainMenu --frames 5", 20);
  EXPECT_EQ(r.exitCode, 2) << "124 means it blocked; " << r.err;
  EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
  EXPECT_EQ(entries(), before);
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, st.st_mode);
  EXPECT_EQ(after.st_ino, st.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NotAProfileFile,
    ::testing::Values(
        NotAProfile{"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
        NotAProfile{"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
        NotAProfile{"linkToDevNull", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                    "a character device"},
        NotAProfile{"linkToAFolder",
                    [](const fs::path& p) {
                      fs::create_directory(p.parent_path() / "data");
                      fs::create_symlink("data", p);
                    },
                    "which is a folder"},
        NotAProfile{"linkLoop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "loop"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProfileBinary, ASymlinkedProfileIsWrittenThroughToItsTarget) {
  fs::create_directory(file("data"));
  write("data/real.json", R"({"ints": {"TotalCoins": 1234}, "texts": {}})");
  fs::create_symlink("data/real.json", file("profile.json"));
  const ProgramRun r = run(file("profile.json"), "--scene MainMenu --frames 10 --summary");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"totalCoins\":1234"), std::string::npos) << r.out;
  ASSERT_TRUE(fs::is_symlink(file("profile.json"))) << "the link was replaced by a file";
  EXPECT_EQ(fs::read_symlink(file("profile.json")), "data/real.json");
  const auto target = nlohmann::json::parse(readFile(file("data/real.json")));
  EXPECT_EQ(target["ints"]["InitialCarsSetupComplete"], 1) << "the first start was written to the target";
  EXPECT_EQ(target["ints"]["TotalCoins"], 1234);
  std::vector<std::string> inData;
  for (const auto& e : fs::directory_iterator(file("data"))) inData.push_back(e.path().filename().string());
  EXPECT_EQ(inData, std::vector<std::string>{"real.json"}) << "no temporary file is left";
}

TEST_F(ProfileBinary, LinksInAHeadlessRunAreRecordedAndStartNoProgram) {
  // A stand-in for the desktop's link opener that leaves a mark when it is started.
  fs::create_directory(file("bin"));
  write("bin/xdg-open", "#!/bin/sh\necho \"$1\" > '" + file("opened").string() + "'\n");
  fs::permissions(file("bin/xdg-open"), fs::perms::owner_all);
  write("script.jsonl",
        "{\"wait\": \"scene\", \"name\": \"MainMenu\"}\n{\"after\": 1.5, \"tap\": \"MoreButton\"}\n"
        "{\"after\": 0.5, \"tap\": \"RateButton\"}\n{\"after\": 0.5, \"quit\": true}\n");
  const ProgramRun r = run(file("profile.json"),
                           "--script '" + file("script.jsonl").string() + "' --events '" +
                               file("events.jsonl").string() + "' --seconds 20",
                           60, "PATH='" + file("bin").string() + "':\"$PATH\"");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> opened;
  std::istringstream events(readFile(file("events.jsonl")));
  for (std::string line; std::getline(events, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["type"] == "open") opened.push_back(e["name"]);
  }
  EXPECT_EQ(opened.size(), 2u) << "one open event per link";
  for (const auto& address : opened) EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // an opener started in the background
  EXPECT_FALSE(fs::exists(file("opened"))) << "a headless run started the link opener";
}

TEST_F(ProfileBinary, SavesThatFailAreToldOnceAsAnErrorAndTheProfileStaysWhole) {
  // A profile in a folder the game may not write in; the superuser, who could, runs the game as
  // an unprivileged user.
  fs::create_directory(file("ro"));
  const std::string profile = R"({"ints": {"InitialCarsSetupComplete": 1, "TotalCoins": 900}, "texts": {}})";
  write("ro/profile.json", profile);
  fs::permissions(file("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(file("out"));
  fs::permissions(file("out"), fs::perms::all);
  write("script.jsonl",
        "{\"wait\": \"scene\", \"name\": \"MainMenu\"}\n{\"after\": 0.5, \"tap\": \"PlayButton\"}\n"
        "{\"after\": 0.5, \"tap\": \"next\"}\n{\"after\": 5, \"tap\": \"next\"}\n"
        "{\"after\": 5, \"tap\": \"previous\"}\n{\"after\": 5, \"quit\": true}\n");
  const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const ProgramRun r = run(file("ro/profile.json"),
                           "--script '" + file("script.jsonl").string() + "' --events '" +
                               file("out/events.jsonl").string() + "' --seconds 30",
                           60, asUser);
  fs::permissions(file("ro"), fs::perms::owner_all);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::size_t told = 0;
  for (std::size_t at = r.err.find("could not save the profile"); at != std::string::npos;
       at = r.err.find("could not save the profile", at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << r.err;
  int saveErrors = 0, taps = 0;
  std::istringstream events(readFile(file("out/events.jsonl")));
  for (std::string line; std::getline(events, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["type"] == "button") ++taps;
    if (e["type"] == "log" && e["text"].get<std::string>().find("could not save") != std::string::npos) {
      ++saveErrors;
      EXPECT_EQ(e["level"], "error");
      EXPECT_NE(e["text"].get<std::string>().find("progress is not being saved"), std::string::npos);
    }
  }
  EXPECT_EQ(saveErrors, 1) << "one error event for every failed write of the run";
  EXPECT_GE(taps, 4) << "the garage was browsed, so there were writes to fail";
  EXPECT_EQ(readFile(file("ro/profile.json")), profile);
}

TEST_F(ProfileBinary, TheAutopilotDrivesACarWithAHugeStoredSpeed) {
  write("profile.json", R"({"ints": {"InitialCarsSetupComplete": 1, "car0Speed": 2000000000,
    "car0Handling": 700}, "texts": {}})");
  const ProgramRun r = run(file("profile.json"), "--scene highway --autopilot --seconds 6 --summary", 60);
  EXPECT_EQ(r.exitCode, 0) << "124 means it hung; " << r.err;
  EXPECT_NE(r.out.find("\"scene\":\"highway\""), std::string::npos) << r.out;
}

}  // namespace
