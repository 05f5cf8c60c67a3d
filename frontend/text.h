// Text for the screen UI and the 3D labels: a font baked into a signed-distance atlas (so one atlas
// draws crisp text at every size, with outlines), and the layout of a text in a box with an
// alignment. Pure CPU work; the renderer uploads the atlas.
//
// The atlases of the game's two fonts are baked ahead of time into content/resources/fonts/
// (`lanerush_bake fonts`), so a start reads them instead of rasterising a font file; a test
// proves the committed atlases are what the baker makes from the installed fonts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "platform/ui.h"

namespace lr::gfx {

// Where the fonts are looked for: $LANERUSH_FONT_DIR, then the Debian DejaVu folder.
std::filesystem::path findFontFile(std::string_view fileName);

// The game's fonts, regular then bold, by the name of the TrueType file they are baked from.
inline constexpr std::string_view kGameFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
// Where a content folder holds the baked atlas of a font file: resources/fonts/<name>.atlas.
std::filesystem::path atlasFileOf(const std::filesystem::path& contentDir, std::string_view fontFile);

struct Glyph {
  // The quad relative to the pen on the baseline, in em units (y up).
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Atlas coordinates, 0..1, v from the top of the atlas.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;  // em units
  bool visible = false;
};

class Font {
 public:
  // Bakes the glyphs of printable ASCII and the few symbols the game shows (°, ×, €, •, …, arrows)
  // from a TrueType file. False with `error` set when the file is missing or not a font.
  bool load(const std::filesystem::path& ttf, std::string& error);
  // The glyphs and metrics are there (the atlas's pixels may have been dropped since).
  bool loaded() const { return atlasWidth_ > 0; }

  // The baked form: metrics, glyphs, kerning and atlas in one file ("LRFONT01", little-endian).
  // The same font always writes the same bytes. False with `error` naming the file on failure;
  // a file that is not a whole atlas leaves the font as it was.
  bool saveAtlas(const std::filesystem::path& file, std::string& error) const;
  bool loadAtlas(const std::filesystem::path& file, std::string& error);

  // Single-channel distance atlas: 0.5 on the outline of a glyph, 1 inside. Empty once dropped.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // Frees the atlas's pixels (once the renderer holds them as a texture); the glyphs, metrics and
  // layout stay. Loading the font again brings the pixels back; saveAtlas refuses without them.
  void dropAtlasPixels();
  bool hasAtlasPixels() const { return loaded() && !atlas_.empty(); }
  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  // How far (in em units) the distance field reaches on either side of the outline.
  float distanceRange() const { return distanceRangeEm_; }

  float ascent() const { return ascent_; }    // em units above the baseline
  float descent() const { return descent_; }  // em units below (positive)
  float lineHeight() const { return lineHeight_; }
  // The glyph of a code point, or of '?' when the font has none.
  const Glyph& glyph(char32_t c) const;
  float kerning(char32_t a, char32_t b) const;

 private:
  std::vector<std::uint8_t> atlas_;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  float distanceRangeEm_ = 0;
  float ascent_ = 0.8f, descent_ = 0.2f, lineHeight_ = 1.15f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, float> kerning_;
  Glyph missing_;
};

std::u32string decodeUtf8(std::string_view text);

struct GlyphQuad {
  float x0, y0, x1, y1;  // layout units, y up
  float u0, v0, u1, v1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0;   // of the widest line
  float height = 0;  // of all lines
  int lines = 0;
};

// Lays out a text with an em size of `size` units inside a box (left, bottom, width, height).
// Lines break at '\n' and, when `wrap` is set, between words that would pass the box's width.
// The alignment places the block in the box; text taller or wider than the box overflows it
// evenly around the aligned edge, as a phone's UI text does.
TextLayout layoutText(const Font& font, std::string_view text, float size, Rect box, TextAnchor alignment,
                      bool wrap);

}  // namespace lr::gfx
