// The baked font atlases: the committed files are what the baker makes from the installed fonts,
// they read back into the same font, and a file that is not a whole atlas is refused.
#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/text.h"

namespace lr::gfx {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty string, not as an error, so the tests check
// for existence or a minimum size before they rely on the bytes. Binary mode keeps line-end
// translation out of the comparison.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters because the refusal cases reuse one file name: a short case would otherwise
// keep the tail of a longer one before it. The stream closes on return, so the bytes are on disk
// before the next load.
void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FontAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Tests within one process share the name, one after another, and TearDown empties it between
    // them.
    dir_ = fs::temp_directory_path() / ("lanerush-atlas-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FontAtlasTest, TheCommittedAtlasesAreWhatTheBakerMakes) {
  for (std::string_view file : kGameFontFiles) {
    const auto ttf = findFontFile(file);
    // The skip returns from the whole test, so one font that is not installed also leaves the
    // fonts after it in the list uncompared.
    if (ttf.empty()) GTEST_SKIP() << file << " is not installed (fonts-dejavu-core)";
    Font font;
    std::string error;
    ASSERT_TRUE(font.load(ttf, error)) << error;
    const fs::path made = dir_ / "made.atlas";
    ASSERT_TRUE(font.saveAtlas(made, error)) << error;
    const fs::path committed = atlasFileOf(LANERUSH_CONTENT_DIR, file);
    ASSERT_TRUE(fs::exists(committed)) << committed;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files, as EXPECT_EQ
    // would; the message names the files instead.
    EXPECT_TRUE(readBytes(made) == readBytes(committed))
        << committed << " is not what the baker makes from " << ttf
        << "; remake it: cmake --build build/release --target bake_fonts";
  }
}

TEST_F(FontAtlasTest, ABakedAtlasLaysOutTextAsTheFontFileDoes) {
  const auto ttf = findFontFile("DejaVuSans-Bold.ttf");
  if (ttf.empty()) GTEST_SKIP() << "DejaVuSans-Bold.ttf is not installed (fonts-dejavu-core)";
  Font fromFile, fromAtlas;
  std::string error;
  ASSERT_TRUE(fromFile.load(ttf, error)) << error;
  ASSERT_TRUE(fromFile.saveAtlas(dir_ / "bold.atlas", error)) << error;
  ASSERT_TRUE(fromAtlas.loadAtlas(dir_ / "bold.atlas", error)) << error;
  // Pixels and metrics are compared exactly, floats included, so an atlas format that rounded a
  // metric on the way to disk would fail here.
  EXPECT_EQ(fromAtlas.atlas(), fromFile.atlas());
  EXPECT_EQ(fromAtlas.atlasHeight(), fromFile.atlasHeight());
  EXPECT_EQ(fromAtlas.lineHeight(), fromFile.lineHeight());
  EXPECT_EQ(fromAtlas.distanceRange(), fromFile.distanceRange());
  // Kerning ("AV"), a symbol beyond ASCII, a missing glyph ("?") and a wrapped second line.
  const std::string text = "AVAST 120 km/h\n€ 1,250 × 3 \xe4\xb8\xad";
  const TextLayout a = layoutText(fromFile, text, 32, {0, 0, 400, 200}, TextAnchor::MiddleCenter, true);
  const TextLayout b = layoutText(fromAtlas, text, 32, {0, 0, 400, 200}, TextAnchor::MiddleCenter, true);
  // This has to stop the test, since the loop below indexes both layouts by the size of the first.
  ASSERT_EQ(a.quads.size(), b.quads.size());
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.lines, b.lines);
  for (std::size_t i = 0; i < a.quads.size(); ++i) {
    EXPECT_EQ(a.quads[i].x0, b.quads[i].x0) << i;
    EXPECT_EQ(a.quads[i].u0, b.quads[i].u0) << i;
    EXPECT_EQ(a.quads[i].v1, b.quads[i].v1) << i;
  }
}

TEST_F(FontAtlasTest, DroppedPixelsKeepTheLayoutAndComeBackWithTheNextLoad) {
  // The renderer drops an atlas's pixels once they are a texture; text must lay out as before,
  // and a rebuild after a lost context reads them again.
  const fs::path file = atlasFileOf(LANERUSH_CONTENT_DIR, "DejaVuSans.ttf");
  Font font;
  std::string error;
  ASSERT_TRUE(font.loadAtlas(file, error)) << error;
  // A copy, not a reference: dropAtlasPixels empties the font's own vector, and these bytes are
  // what the reload is compared with at the end.
  const std::vector<std::uint8_t> pixels = font.atlas();
  const std::string text = "AVAST 120 km/h\n€ 1,250";
  const TextLayout before = layoutText(font, text, 32, {0, 0, 300, 200}, TextAnchor::UpperLeft, true);
  font.dropAtlasPixels();
  EXPECT_TRUE(font.loaded());
  EXPECT_FALSE(font.hasAtlasPixels());
  EXPECT_TRUE(font.atlas().empty());
  const TextLayout after = layoutText(font, text, 32, {0, 0, 300, 200}, TextAnchor::UpperLeft, true);
  ASSERT_EQ(before.quads.size(), after.quads.size());
  // Guards against an empty pass: two layouts without quads would also be equal, and the loop
  // would compare nothing.
  ASSERT_GT(after.quads.size(), 10u);
  for (std::size_t i = 0; i < before.quads.size(); ++i) {
    EXPECT_EQ(before.quads[i].x0, after.quads[i].x0) << i;
    EXPECT_EQ(before.quads[i].y1, after.quads[i].y1) << i;
    EXPECT_EQ(before.quads[i].u1, after.quads[i].u1) << i;
  }
  // Without its pixels the font cannot be written out as a whole atlas.
  EXPECT_FALSE(font.saveAtlas(dir_ / "out.atlas", error));
  EXPECT_NE(error.find("out.atlas"), std::string::npos) << error;
  // A refused save must leave no file behind, not even a partial one that a later load could pick
  // up.
  EXPECT_FALSE(fs::exists(dir_ / "out.atlas"));
  ASSERT_TRUE(font.loadAtlas(file, error)) << error;
  EXPECT_EQ(font.atlas(), pixels);
}

TEST_F(FontAtlasTest, AFileThatIsNotAWholeAtlasIsRefusedAndChangesNothing) {
  const fs::path good = atlasFileOf(LANERUSH_CONTENT_DIR, "DejaVuSans.ttf");
  const std::string bytes = readBytes(good);
  ASSERT_GT(bytes.size(), 1000u);
  std::string badSize = bytes;
  // 0x7f is the largest top byte that keeps a signed 32-bit number positive, so this case is about
  // a huge width and not a negative one.
  badSize[11] = '\x7f';  // the top byte of the width: two billion pixels wide
  // Each case pairs the bytes written to disk with a fragment the error must contain. "PNG....."
  // is eight characters, as many as substr(8) drops, so that file keeps its full length and
  // differs only at its start.
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "is not a font atlas"},
      {"another file", "PNG....." + bytes.substr(8), "is not a font atlas"},
      {"header only", bytes.substr(0, 20), "cut short"},
      {"no pixels", bytes.substr(0, bytes.size() - 1024 * 64), "atlas bytes where"},
      {"extra bytes", bytes + "x", "atlas bytes where"},
      {"huge size", badSize, "bad size"},
  };
  Font font;
  std::string error;
  ASSERT_TRUE(font.loadAtlas(good, error)) << error;
  // The reference value from the good atlas. The same font then goes through every refused load,
  // so damage done by one case would still show in the next.
  const float advance = font.glyph(U'W').advance;
  for (const Case& c : cases) {
    const fs::path file = dir_ / "bad.atlas";
    writeBytes(file, c.bytes);
    // The file name is the same in every case, so a message left from the case before could
    // satisfy the name check below.
    error.clear();
    EXPECT_FALSE(font.loadAtlas(file, error)) << c.what;
    EXPECT_NE(error.find(file.string()), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(font.glyph(U'W').advance, advance) << c.what;
    // One byte per pixel: the buffer must still match the width and height, which fails if a
    // refused load changed the size but not the pixels, or the reverse.
    EXPECT_EQ(font.atlas().size(), static_cast<std::size_t>(font.atlasWidth() * font.atlasHeight()))
        << c.what;
  }
  // The error is not cleared here, but the last message names bad.atlas, so finding none.atlas
  // proves that a new one was written.
  EXPECT_FALSE(font.loadAtlas(dir_ / "none.atlas", error));
  EXPECT_NE(error.find("none.atlas"), std::string::npos) << error;
}

}  // namespace
}  // namespace lr::gfx
#endif
