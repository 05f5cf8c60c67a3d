// The baked textures: with a bake in use every untinted texture is the picture the painter makes,
// a tinted one is still painted in its tint, and a file that is not a texture bake is refused.
#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/textures.h"

namespace lr::gfx {
namespace {

namespace fs = std::filesystem;

class TextureBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("lanerush-textures-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    file_ = dir_ / "textures.bake";
    std::string error;
    ASSERT_TRUE(bakeTextures(file_, error)) << error;
  }
  void TearDown() override {
    // The bake in use is not held by the fixture, so it would outlast this test; it is let go
    // before its file is deleted.
    stopUsingBakedTextures();
    fs::remove_all(dir_);
  }
  fs::path dir_, file_;
};

TEST_F(TextureBakeTest, EveryUntintedTextureIsReadAsItIsPaintedAndATintedOneIsPainted) {
  std::string error;
  ASSERT_TRUE(useBakedTextures(file_, error)) << error;
  // With no names the loop below would pass without comparing anything.
  ASSERT_FALSE(proceduralTextureNames().empty());
  for (const std::string& name : proceduralTextureNames()) {
    ProceduralTexture read, painted;
    ASSERT_TRUE(readBakedTexture(name, read)) << name;
    ASSERT_TRUE(paintProceduralTexture(name, Color::white(), painted)) << name;
    EXPECT_EQ(read.image.width, painted.image.width) << name;
    EXPECT_EQ(read.image.height, painted.image.height) << name;
    // Compared inside EXPECT_TRUE so that a mismatch reports the name rather than dumping the
    // pixel arrays.
    EXPECT_TRUE(read.image.rgba == painted.image.rgba) << name;
    EXPECT_EQ(read.kind, painted.kind) << name;
    EXPECT_EQ(read.repeat, painted.repeat) << name;
  }
  const Color asphalt{0.3f, 0.3f, 0.32f, 1};
  ProceduralTexture tinted, paintedTinted;
  // The bake is still in use here, yet the result must equal the picture painted directly in this
  // tint.
  ASSERT_TRUE(makeProceduralTexture("road", asphalt, tinted));
  ASSERT_TRUE(paintProceduralTexture("road", asphalt, paintedTinted));
  EXPECT_TRUE(tinted.image.rgba == paintedTinted.image.rgba);
  ProceduralTexture unknown;
  // Names are case-sensitive with a bake in use too: "road" exists, "Road" does not.
  EXPECT_FALSE(makeProceduralTexture("Road", Color::white(), unknown));
}

TEST_F(TextureBakeTest, AFileThatIsNotATextureBakeIsRefused) {
  const fs::path other = dir_ / "other.bake";
  {
    // The inner block closes the stream, so the text is written out before useBakedTextures opens
    // the file.
    std::ofstream out(other, std::ios::binary);
    out << "LRSOUND2 and whatever follows";
  }
  std::string error;
  EXPECT_FALSE(useBakedTextures(other, error));
  // The message has to give both the path and the reason.
  EXPECT_NE(error.find(other.string()), std::string::npos) << error;
  EXPECT_NE(error.find("not a baked textures file"), std::string::npos) << error;
  ProceduralTexture t;
  // After the refusal no bake is in use: reading from one fails, while makeProceduralTexture still
  // delivers the picture.
  EXPECT_FALSE(readBakedTexture("road", t));
  EXPECT_TRUE(makeProceduralTexture("road", Color::white(), t));
}

}  // namespace
}  // namespace lr::gfx
#endif
