#include "app/content_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace lr {
namespace {

namespace fs = std::filesystem;

// An installed tree: PREFIX/bin/lanerush and PREFIX/share/lanerush/content/scenes/, and a second
// content folder the environment may name.
class ContentLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("lanerush-content-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "prefix/bin");
    std::ofstream(root_ / "prefix/bin/lanerush") << "";
    fs::create_directories(root_ / "other/scenes");
  }
  void TearDown() override { fs::remove_all(root_); }
  void install() { fs::create_directories(root_ / "prefix/share/lanerush/content/scenes"); }

  fs::path root_;
  const fs::path builtIn_ = "/src/lanerush/content";
  const fs::path installed_ = "../share/lanerush/content";
};

TEST_F(ContentLocation, InstalledContentBesideTheExecutableWinsOverTheBuildTree) {
  install();
  std::string error;
  EXPECT_EQ(defaultContentDir(root_ / "prefix/bin/lanerush", nullptr, installed_, builtIn_, error),
            root_ / "prefix/share/lanerush/content");
}

TEST_F(ContentLocation, WithoutAnInstalledTreeTheBuildTreesContentIsUsed) {
  std::string error;
  EXPECT_EQ(defaultContentDir(root_ / "prefix/bin/lanerush", nullptr, installed_, builtIn_, error), builtIn_);
  EXPECT_EQ(defaultContentDir({}, "", installed_, builtIn_, error), builtIn_);  // empty variable: unset
  // A content folder without scenes is not taken for an installed one.
  fs::create_directories(root_ / "prefix/share/lanerush/content");
  EXPECT_EQ(defaultContentDir(root_ / "prefix/bin/lanerush", nullptr, installed_, builtIn_, error), builtIn_);
}

TEST_F(ContentLocation, TheInstalledBakedFilesWinOverTheBuildsOwn) {
  const fs::path built = "/src/lanerush/build/release/baked";
  const fs::path exe = root_ / "prefix/bin/lanerush";
  EXPECT_EQ(defaultBakedDir(exe, "../share/lanerush/baked", built), built);
  EXPECT_EQ(defaultBakedDir({}, "../share/lanerush/baked", built), built);
  fs::create_directories(root_ / "prefix/share/lanerush/baked");
  EXPECT_EQ(defaultBakedDir(exe, "../share/lanerush/baked", built), root_ / "prefix/share/lanerush/baked");
}

TEST_F(ContentLocation, TheEnvironmentVariableWinsAndABadOneIsAnErrorNamingIt) {
  install();
  std::string error;
  const std::string other = (root_ / "other").string();
  EXPECT_EQ(defaultContentDir(root_ / "prefix/bin/lanerush", other.c_str(), installed_, builtIn_, error),
            root_ / "other");

  const std::string missing = (root_ / "nowhere").string();
  EXPECT_FALSE(
      defaultContentDir(root_ / "prefix/bin/lanerush", missing.c_str(), installed_, builtIn_, error));
  EXPECT_EQ(error, "LANERUSH_CONTENT \"" + missing + "\": no such folder");
}

TEST(ExecutablePath, IsTheRunningProgram) {
  const fs::path self = executablePath("ignored");
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_EQ(self.filename(), "test_app");
}

}  // namespace
}  // namespace lr
