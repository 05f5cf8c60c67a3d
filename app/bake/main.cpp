// lanerush_bake: makes ahead of time what a start would otherwise compute.
//
//   lanerush_bake sounds FILE     every synthesised clip into one file (run by the build; see
//                                 content/sounds.h)
//   lanerush_bake textures FILE   every procedural texture, untinted, into one file (run by the
//                                 build; see frontend/textures.h)
//   lanerush_bake fonts DIR       the signed-distance atlases of the game's fonts into DIR
//                                 (content/resources/fonts, committed; see frontend/text.h)
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "content/sounds.h"

#if defined(LANERUSH_HAVE_FRONTEND)
#include "frontend/text.h"
#include "frontend/textures.h"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

int usage() {
  std::cerr << "usage: lanerush_bake sounds FILE | lanerush_bake textures FILE | lanerush_bake fonts DIR\n";
  return kExitUsage;
}

int bakeFonts(const std::filesystem::path& dir) {
#if defined(LANERUSH_HAVE_FRONTEND)
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (std::string_view file : lr::gfx::kGameFontFiles) {
    const auto ttf = lr::gfx::findFontFile(file);
    if (ttf.empty()) {
      std::cerr << "lanerush_bake: " << file
                << " not found (install fonts-dejavu-core or set LANERUSH_FONT_DIR)\n";
      return kExitError;
    }
    lr::gfx::Font font;
    std::string error;
    const auto out = dir / std::filesystem::path(file).replace_extension(".atlas");
    if (!font.load(ttf, error) || !font.saveAtlas(out, error)) {
      std::cerr << "lanerush_bake: " << error << '\n';
      return kExitError;
    }
  }
  return kExitOk;
#else
  (void)dir;
  std::cerr << "lanerush_bake: this build has no front end, so it cannot bake fonts\n";
  return kExitError;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  const std::string_view what = argv[1];
  const std::filesystem::path where = argv[2];
  if (what == "fonts") return bakeFonts(where);
  std::string error;
  if (what == "textures") {
#if defined(LANERUSH_HAVE_FRONTEND)
    if (lr::gfx::bakeTextures(where, error)) return kExitOk;
    std::cerr << "lanerush_bake: " << error << '\n';
#else
    std::cerr << "lanerush_bake: this build has no front end, so it has no textures to bake\n";
#endif
    return kExitError;
  }
  if (what != "sounds") return usage();
  if (!lr::bakeSounds(where, error)) {
    std::cerr << "lanerush_bake: " << error << '\n';
    return kExitError;
  }
  return kExitOk;
}
