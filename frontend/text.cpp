/*
 * Turns a TrueType font into a distance-field atlas with metrics in em units, stores and restores
 * that result as one binary file, and places glyph quads for a text. A Font is filled either by
 * load, which rasterises and packs the glyphs, or by loadAtlas, which reads what saveAtlas wrote;
 * both end by copying the '?' glyph into the fallback. layoutText then needs a loaded font: it
 * decodes UTF-8, breaks the text into lines in em units, and scales glyph offsets, advances and
 * kerning by the requested size. The pixels can be dropped after loading, since layout reads just
 * the metrics and glyph tables.
 */
#include "frontend/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/byte_io.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if __has_include(<stb/stb_truetype.h>)
#include <stb/stb_truetype.h>
#else
#include <stb_truetype.h>
#endif

namespace lr::gfx {

namespace {
constexpr float kBakePixels = 48;  // em size of the baked glyphs
constexpr int kPadding = 7;        // distance field reach, pixels
constexpr int kOnEdge = 128;
// Distance steps per pixel, 128 / 7 or about 18.3, so a texel 7 pixels outside the outline falls
// to 0 and one 7 pixels inside reaches the top of the byte range.
constexpr float kDistScale = static_cast<float>(kOnEdge) / kPadding;
constexpr int kAtlasWidth = 1024;

// load skips a symbol the font lacks. Kerning is gathered for ASCII pairs alone, so these symbols
// get none.
const char32_t kExtraSymbols[] = {U'°', U'×', U'€', U'£', U'•', U'…', U'–', U'—', U'é',
                                  U'è', U'à', U'ü', U'ö', U'ä', U'←', U'→', U'↑', U'↓',
                                  U'★', U'✓', U'▶', U'©', U'’', U'“', U'”'};
}  // namespace

std::filesystem::path findFontFile(std::string_view fileName) {
  std::vector<std::filesystem::path> dirs;
  // A variable that is set but empty is ignored; otherwise the search would start in the current
  // directory.
  if (const char* env = std::getenv("LANERUSH_FONT_DIR"); env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  dirs.emplace_back("/usr/share/fonts/dejavu");
  for (const auto& d : dirs) {
    // The error_code overload keeps a missing or unreadable folder from throwing, so the search
    // goes on to the next one.
    std::error_code ec;
    auto p = d / fileName;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  // An empty path tells the caller that no folder holds the file.
  return {};
}

std::filesystem::path atlasFileOf(const std::filesystem::path& contentDir, std::string_view fontFile) {
  // The extension is replaced, not appended: DejaVuSans.ttf becomes DejaVuSans.atlas.
  return contentDir / "resources" / "fonts" / std::filesystem::path(fontFile).replace_extension(".atlas");
}

bool Font::load(const std::filesystem::path& ttf, std::string& error) {
  std::ifstream in(ttf, std::ios::binary);
  if (!in) {
    error = "cannot open the font " + ttf.string();
    return false;
  }
  // stbtt_fontinfo keeps a pointer into this buffer, so it has to outlive every stbtt call below.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "the file " + ttf.string() + " is not a TrueType font";
    return false;
  }
  // Font units to pixels at 48 pixels per em. Multiplying by scale and dividing by kBakePixels
  // gives em units: with 2048 units per em, an advance of 1024 becomes 24 pixels, then 0.5 em.
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakePixels);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale / kBakePixels;
  // stb reports the descent as a negative number below the baseline; the sign is turned so that
  // ascent and descent add up to a height.
  descent_ = static_cast<float>(-desc) * scale / kBakePixels;
  lineHeight_ = static_cast<float>(asc - desc + gap) * scale / kBakePixels;
  distanceRangeEm_ = static_cast<float>(kPadding) / kBakePixels;

  std::vector<char32_t> codes;
  for (char32_t c = 32; c < 127; ++c) codes.push_back(c);
  codes.insert(codes.end(), std::begin(kExtraSymbols), std::end(kExtraSymbols));

  struct Baked {
    char32_t code;
    unsigned char* pixels;
    int w, h, xoff, yoff;
    float advance;
  };
  std::vector<Baked> baked;
  for (char32_t c : codes) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    // Index 0 is the font's missing-glyph box. Skipping it leaves the code out of glyphs_, so
    // glyph() answers with '?'. The space is kept regardless because layout needs its entry.
    if (index == 0 && c != U' ') continue;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
    Baked b{c, nullptr, 0, 0, 0, 0, static_cast<float>(advance) * scale / kBakePixels};
    // Null comes back for a glyph without an outline, such as the space; its box then stays 0 and
    // its advance still counts. Other buffers belong to stb and are held until they are copied
    // into the atlas below.
    b.pixels =
        stbtt_GetGlyphSDF(&info, scale, index, kPadding, kOnEdge, kDistScale, &b.w, &b.h, &b.xoff, &b.yoff);
    baked.push_back(b);
  }

  // Shelf packing, tallest first.
  std::vector<std::size_t> order(baked.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted rather than the glyphs, so places[i] and baked[i] keep describing the same
  // glyph.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return baked[a].h > baked[b].h; });
  struct Place {
    int x, y;
  };
  std::vector<Place> places(baked.size(), {0, 0});
  // x and y are the next free corner and shelf is the tallest glyph in the current row. Starting
  // at 1 and stepping by size + 1 leaves an empty pixel around each glyph, which keeps filtered
  // sampling from picking up a neighbour.
  int x = 1, y = 1, shelf = 0;
  for (std::size_t i : order) {
    const Baked& b = baked[i];
    if (!b.pixels) continue;
    // Starts a new row when the glyph and its gap would pass the right edge: at x = 1000 a glyph
    // 30 wide needs 1031 of 1024 pixels, so it moves down by the shelf height plus 1.
    if (x + b.w + 1 > kAtlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    places[i] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
  }
  // Doubles from 64 until the last shelf and its gap fit: y = 201 with a shelf of 50 needs 252
  // rows, so the height goes 64, 128, 256.
  int height = 64;
  while (height < y + shelf + 1) height *= 2;
  atlasWidth_ = kAtlasWidth;
  atlasHeight_ = height;
  // Zero means far outside an outline, so the gaps and the unused area draw as nothing.
  atlas_.assign(static_cast<std::size_t>(atlasWidth_ * atlasHeight_), 0);
  glyphs_.clear();
  for (std::size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    Glyph g;
    g.advance = b.advance;
    if (b.pixels) {
      for (int row = 0; row < b.h; ++row)
        std::copy_n(
            b.pixels + row * b.w, b.w,
            atlas_.begin() + static_cast<std::ptrdiff_t>((places[i].y + row) * atlasWidth_ + places[i].x));
      g.visible = true;
      // The box includes the 7 pixel padding, so neighbouring quads can overlap and a glyph's
      // extent is larger than its ink.
      g.x0 = static_cast<float>(b.xoff) / kBakePixels;
      g.x1 = static_cast<float>(b.xoff + b.w) / kBakePixels;
      // With yoff = -40 and h = 54 the top is 40 / 48 = 0.83 em above the baseline and the bottom
      // is -14 / 48 = -0.29 em, below it.
      g.y1 = static_cast<float>(-b.yoff) / kBakePixels;  // stb's y grows downwards
      g.y0 = static_cast<float>(-b.yoff - b.h) / kBakePixels;
      g.u0 = static_cast<float>(places[i].x) / static_cast<float>(atlasWidth_);
      g.u1 = static_cast<float>(places[i].x + b.w) / static_cast<float>(atlasWidth_);
      g.v0 = static_cast<float>(places[i].y) / static_cast<float>(atlasHeight_);
      g.v1 = static_cast<float>(places[i].y + b.h) / static_cast<float>(atlasHeight_);
      stbtt_FreeSDF(b.pixels, nullptr);
    }
    glyphs_[b.code] = g;
  }
  kerning_.clear();
  for (char32_t a = 32; a < 127; ++a)
    for (char32_t b = 32; b < 127; ++b) {
      // Tries all 95 x 95 ordered ASCII pairs and stores the non-zero ones; kerning() reads an
      // absent pair as 0. The left character sits in the high 32 bits of the key, so "AV" and "VA"
      // stay distinct.
      const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
      if (k != 0)
        kerning_[(static_cast<std::uint64_t>(a) << 32) | b] = static_cast<float>(k) * scale / kBakePixels;
    }
  // Taken last because it copies from the finished table. A font without '?' falls back to an
  // invisible glyph with no advance.
  missing_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};
  return true;
}

namespace {
constexpr std::string_view kAtlasMagic = "LRFONT01";
constexpr std::uint32_t kMaxAtlasSide = 8192;
constexpr std::uint32_t kMaxGlyphs = 65536;
}  // namespace

// Swapping with an empty vector releases the memory, where clear() would keep the capacity. The
// atlas size stays set, so loaded() remains true.
void Font::dropAtlasPixels() { std::vector<std::uint8_t>().swap(atlas_); }

bool Font::saveAtlas(const std::filesystem::path& file, std::string& error) const {
  if (!hasAtlasPixels()) {
    error = "cannot write the font atlas " + file.string() + ": the font holds no atlas pixels";
    return false;
  }
  ByteWriter out;
  out.putBytes(kAtlasMagic.data(), kAtlasMagic.size());
  out.put(static_cast<std::uint32_t>(atlasWidth_));
  out.put(static_cast<std::uint32_t>(atlasHeight_));
  // The order of these fields, and of those in the glyph and kerning records below, is the file
  // format: loadAtlas reads them back in the same sequence.
  for (float f : {distanceRangeEm_, ascent_, descent_, lineHeight_}) out.put(f);
  std::vector<char32_t> codes;
  for (const auto& [code, g] : glyphs_) codes.push_back(code);
  // The hash map's iteration order is unspecified; sorting the codes, and the kerning pairs below,
  // makes the output bytes depend on the content alone.
  std::sort(codes.begin(), codes.end());
  out.put(static_cast<std::uint32_t>(codes.size()));
  for (char32_t code : codes) {
    const Glyph& g = glyphs_.at(code);
    out.put(static_cast<std::uint32_t>(code));
    for (float f : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance}) out.put(f);
    out.put(static_cast<std::uint8_t>(g.visible ? 1 : 0));
  }
  std::vector<std::pair<std::uint64_t, float>> kerns(kerning_.begin(), kerning_.end());
  std::sort(kerns.begin(), kerns.end());
  out.put(static_cast<std::uint32_t>(kerns.size()));
  for (const auto& [pair, k] : kerns) {
    out.put(pair);
    out.put(k);
  }
  // No pixel count is written. The loader works it out as width x height and expects the pixels to
  // be the last thing in the file.
  out.putBytes(atlas_.data(), atlas_.size());
  return replaceFile(file, out.bytes(), error);
}

// Parses into locals and assigns the members after the last check, which is how a failed load
// keeps the old font intact.
bool Font::loadAtlas(const std::filesystem::path& file, std::string& error) {
  std::vector<std::uint8_t> data;
  if (!readFileBytes(file, data)) {
    error = "cannot open the font atlas " + file.string();
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = "the font atlas " + file.string() + " " + why;
    return false;
  };
  ByteReader r(data);
  if (!r.expect(kAtlasMagic)) return fail("is not a font atlas");
  std::uint32_t width = 0, height = 0, glyphCount = 0, kernCount = 0;
  float range = 0, ascent = 0, descent = 0, lineHeight = 0;
  if (!r.get(width) || !r.get(height) || !r.get(range) || !r.get(ascent) || !r.get(descent) ||
      !r.get(lineHeight))
    return fail("is cut short in its header");
  // Bounding both sides before they are multiplied limits the atlas to 8192 x 8192, or 67,108,864
  // bytes.
  if (width == 0 || height == 0 || width > kMaxAtlasSide || height > kMaxAtlasSide)
    return fail("has a bad size " + std::to_string(width) + " x " + std::to_string(height));
  // The cap bounds the loop below before any glyph is read; the kerning count is capped the same
  // way at 16 times as many, 1,048,576.
  if (!r.get(glyphCount) || glyphCount > kMaxGlyphs) return fail("has a bad glyph count");
  std::unordered_map<char32_t, Glyph> glyphs;
  for (std::uint32_t i = 0; i < glyphCount; ++i) {
    std::uint32_t code = 0;
    std::uint8_t visible = 0;
    Glyph g;
    if (!r.get(code) || !r.get(g.x0) || !r.get(g.y0) || !r.get(g.x1) || !r.get(g.y1) || !r.get(g.u0) ||
        !r.get(g.v0) || !r.get(g.u1) || !r.get(g.v1) || !r.get(g.advance) || !r.get(visible))
      return fail("is cut short in glyph " + std::to_string(i));
    g.visible = visible != 0;
    glyphs[static_cast<char32_t>(code)] = g;
  }
  if (!r.get(kernCount) || kernCount > kMaxGlyphs * 16) return fail("has a bad kerning count");
  std::unordered_map<std::uint64_t, float> kerning;
  for (std::uint32_t i = 0; i < kernCount; ++i) {
    std::uint64_t pair = 0;
    float k = 0;
    if (!r.get(pair) || !r.get(k)) return fail("is cut short in its kerning");
    kerning[pair] = k;
  }
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // The remainder has to match exactly, so a file with extra bytes at the end is refused just like
  // a short one.
  if (r.left() != pixels)
    return fail("holds " + std::to_string(r.left()) + " atlas bytes where " + std::to_string(pixels) +
                " belong");
  atlas_.assign(r.here(), r.here() + pixels);
  atlasWidth_ = static_cast<int>(width);
  atlasHeight_ = static_cast<int>(height);
  distanceRangeEm_ = range;
  ascent_ = ascent;
  descent_ = descent;
  lineHeight_ = lineHeight;
  glyphs_ = std::move(glyphs);
  kerning_ = std::move(kerning);
  missing_ = glyphs_.count(U'?') ? glyphs_[U'?'] : Glyph{};
  return true;
}

// Returns a reference into the font's own tables, so it must not be kept across another load or
// loadAtlas.
const Glyph& Font::glyph(char32_t c) const {
  auto it = glyphs_.find(c);
  return it != glyphs_.end() ? it->second : missing_;
}

float Font::kerning(char32_t a, char32_t b) const {
  auto it = kerning_.find((static_cast<std::uint64_t>(a) << 32) | b);
  return it != kerning_.end() ? it->second : 0;
}

// Malformed input yields '?' instead of an error, so the result can be laid out whatever the bytes
// are.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Continuation bytes still to come. The lead byte gives their count and the top bits of the
    // code point: for E2 82 AC, 0xE2 leaves 2, then (2 << 6) | 0x02 = 130 and (130 << 6) | 0x2C =
    // 8364, the euro sign.
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80)
      cp = c;
    else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      ++i;
      out.push_back(U'?');
      continue;
    }
    // The sequence's last byte, at i + extra, must lie inside the text; checking here lets the
    // loop below index without a test of its own.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(U'?');
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'?');
      // Steps over the lead byte alone, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives '?' and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

// Width in em units. Kerning is added between neighbours and not after the last character, the
// same sum the pen makes in layoutText; if the two differ, centred and right-aligned lines shift.
float lineWidth(const Font& font, const std::u32string& line) {
  float w = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    w += font.glyph(line[i]).advance;
    if (i + 1 < line.size()) w += font.kerning(line[i], line[i + 1]);
  }
  return w;
}

// Splits at '\n' and, when wrapping, at the last space before a line would pass maxWidth (em).
std::vector<std::u32string> breakLines(const Font& font, const std::u32string& text, float maxWidth,
                                       bool wrap) {
  std::vector<std::u32string> lines;
  std::u32string current;
  // Adds at least one line per call, even for an empty paragraph, so blank lines in the text keep
  // their height.
  auto flushParagraph = [&](const std::u32string& para) {
    if (!wrap || lineWidth(font, para) <= maxWidth) {
      lines.push_back(para);
      return;
    }
    std::u32string line;
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t j = i;
      while (j < para.size() && para[j] != U' ') ++j;
      const std::u32string word = para.substr(i, j - i);
      // Measures the whole candidate line again so that the space and its kerning count. With
      // every character 1 em wide and a limit of 5, "aa bb cc" becomes "aa bb" (5) and "cc", as
      // the full text would take 8.
      const std::u32string candidate = line.empty() ? word : line + U' ' + word;
      // A word that is too wide by itself is kept whole on its own line and overflows; without the
      // empty check a blank line would be added before it.
      if (!line.empty() && lineWidth(font, candidate) > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = j + 1;
    }
    lines.push_back(line);
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushParagraph(current);
      current.clear();
    } else if (c != U'\r') {
      // Carriage returns are dropped, so text with "\r\n" endings breaks like text with '\n'.
      current.push_back(c);
    }
  }
  // The last paragraph has no '\n' to end it. This call also means there is at least one line,
  // which the subtraction lines.size() - 1 in layoutText relies on.
  flushParagraph(current);
  return lines;
}

}  // namespace

TextLayout layoutText(const Font& font, std::string_view text, float size, Rect box, TextAnchor alignment,
                      bool wrap) {
  TextLayout out;
  // Also guards the division by size below. The caller gets an empty layout with 0 lines.
  if (size <= 0 || !font.loaded()) return out;
  const std::u32string decoded = decodeUtf8(text);
  const std::vector<std::u32string> lines = breakLines(font, decoded, box.width / size, wrap);
  out.lines = static_cast<int>(lines.size());
  const float lineStep = font.lineHeight() * size;
  // From the top of the first line to the bottom of the last, without the gap after it. With
  // ascent 0.9, descent 0.2, line height 1.2, size 20 and 3 lines: 22 + 2 x 24 = 70.
  const float blockHeight =
      (font.ascent() + font.descent()) * size + lineStep * static_cast<float>(lines.size() - 1);
  out.height = blockHeight;

  const int a = static_cast<int>(alignment);
  // Relies on TextAnchor running row by row, three to a row: value 5 gives column 2 and row 1, the
  // middle right.
  const int column = a % 3;  // 0 left, 1 centre, 2 right
  const int row = a / 3;     // 0 upper, 1 middle, 2 lower
  // y grows upwards, so top is the highest edge of the block. In a box from 0 to 100, a block 70
  // high starts at 100, 85 or 70 for upper, middle and lower.
  float top = 0;
  if (row == 0)
    top = box.y + box.height;
  else if (row == 1)
    top = box.y + (box.height + blockHeight) / 2;
  else
    top = box.y + blockHeight;

  float baseline = top - font.ascent() * size;
  for (const std::u32string& line : lines) {
    const float w = lineWidth(font, line) * size;
    out.width = std::max(out.width, w);
    float pen = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // The quad pairs its lower y with g.v1 and its upper y with g.v0, because v runs down the
      // atlas while y runs up.
      const Glyph& g = font.glyph(line[i]);
      if (g.visible)
        out.quads.push_back({pen + g.x0 * size, baseline + g.y0 * size, pen + g.x1 * size,
                             baseline + g.y1 * size, g.u0, g.v1, g.u1, g.v0});
      // The pen moves for invisible glyphs too; that is what makes a space take up room.
      pen += g.advance * size;
      if (i + 1 < line.size()) pen += font.kerning(line[i], line[i + 1]) * size;
    }
    baseline -= lineStep;
  }
  return out;
}

}  // namespace lr::gfx
