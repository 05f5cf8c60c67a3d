/*
 * Checks that writePng either leaves a real PNG on disk or returns false with an error naming the
 * file and the cause.
 */
#include "frontend/capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A screenshot that could not be written must say so: a full disk is not a saved picture.
TEST(CaptureTest, APictureIsWrittenOrTheFailureNamesTheFileAndTheReason) {
  const std::vector<std::uint8_t> pixels(2 * 2 * 4, 200);
  // The test does not create this subfolder, so success also needs writePng to make it.
  const auto file = std::filesystem::path(::testing::TempDir()) / "lanerush-capture-test" / "shot.png";
  std::string error;
  ASSERT_TRUE(lr::gfx::writePng(file, 2, 2, pixels, error)) << error;
  std::ifstream in(file, std::ios::binary);
  char signature[4] = {};
  in.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove_all(file.parent_path());

  struct Case {
    const char* file;
    const char* mentions;
  };
  // On Linux /dev/full opens normally but refuses every write, while /proc refuses new folders, so
  // one case fails late and the other early.
  for (const Case& c :
       {Case{"/dev/full", "writing the picture /dev/full failed (No space left on device)"},
        Case{"/proc/no-such-folder/shot.png", "cannot write the picture /proc/no-such-folder/shot.png ("}}) {
    error.clear();
    EXPECT_FALSE(lr::gfx::writePng(c.file, 2, 2, pixels, error)) << c.file;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
