/*
 * Turns the game's textures and fonts into GL textures on first need and works out where objects
 * stand in the world. TextureCache::get uploads a Texture that carries its own pixels and sends a
 * named one through procedural(), with white() as the fallback. FontSet works in two stages:
 * load() fills the atlases in memory, upload() moves them to the GPU. The references TextureCache
 * and Placements return point into their own storage, so they must not be kept across release() or
 * clear().
 */
#include "frontend/render_common.h"

#include <cstdio>

#include "platform/log.h"

namespace lr::gfx {

namespace {

// Three decimals decide which tints count as equal: 0.5001 and 0.5004 both print as 0.500 and
// share one texture.
std::string textureKey(const std::string& name, Color tint) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "|%.3f,%.3f,%.3f,%.3f", static_cast<double>(tint.r),
                static_cast<double>(tint.g), static_cast<double>(tint.b), static_cast<double>(tint.a));
  return name + buf;
}

GLuint uploadFontAtlas(const Font& font) {
  if (!font.hasAtlasPixels()) return 0;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // GL by default expects each row to start on a multiple of 4 bytes; at one byte per pixel, an
  // atlas 510 wide would be read as if 512 and come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The default minifying filter needs mipmaps, and none are uploaded here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  return tex;
}

}  // namespace

TextureCache::~TextureCache() { release(true); }

// reported_ is kept, so an unknown name is not logged again after a rebuild.
void TextureCache::release(bool deleteObjects) {
  if (deleteObjects) {
    for (auto& [key, t] : byKey_) glDeleteTextures(1, &t.id);
    for (auto& [key, g] : given_) glDeleteTextures(1, &g.texture.id);
    if (white_.id) glDeleteTextures(1, &white_.id);
  }
  byKey_.clear();
  given_.clear();
  white_ = {};
}

const GpuTexture& TextureCache::white() {
  if (!white_.id) {
    const Image img = whiteImage();
    white_.id = uploadTexture(img.width, img.height, img.rgba.data(), true, false);
    white_.width = img.width;
    white_.height = img.height;
    white_.cutsOut = hasCutOut(img.rgba);
  }
  return white_;
}

const GpuTexture& TextureCache::procedural(const std::string& name, Color tint, Log& log) {
  const std::string key = textureKey(name, tint);
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  ProceduralTexture made;
  if (!makeProceduralTexture(name, tint, made)) {
    // The failure is not cached: a later request tries the name again and gets white, without a
    // second warning.
    if (reported_.insert(name).second)
      log.warning("no procedural texture is named \"" + name + "\"; it is drawn plain white");
    return white();
  }
  GpuTexture t;
  t.id = uploadTexture(made.image.width, made.image.height, made.image.rgba.data(), made.repeat);
  t.kind = made.kind;
  t.width = made.image.width;
  t.height = made.image.height;
  t.cutsOut = hasCutOut(made.image.rgba);
  return byKey_[key] = t;
}

const GpuTexture& TextureCache::byName(const std::string& name, Log& log) {
  return procedural(name, Color::white(), log);
}

const GpuTexture& TextureCache::get(const std::shared_ptr<Texture>& texture, Log& log) {
  if (!texture) return white();
  const Texture& t = *texture;
  const std::size_t expected = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
  // Pixels count only when complete, 4 bytes each (2x2 needs 16), so the upload cannot read past
  // their end; otherwise the name decides.
  if (t.width > 0 && t.height > 0 && t.rgba.size() == expected) {
    auto it = given_.find(&t);
    // The key is an address, which a new Texture may reuse after the old one died; the weak owner
    // tells them apart. The same object is uploaded once, so later edits to its pixels do not
    // show.
    if (it != given_.end() && it->second.owner.lock() == texture) return it->second.texture;
    if (it != given_.end()) glDeleteTextures(1, &it->second.texture.id);
    const bool cutsOut = hasCutOut(t.rgba);
    Given g{texture,
            {uploadTexture(t.width, t.height, t.rgba.data(), true), SurfaceKind::Picture, t.width, t.height,
             cutsOut}};
    return (given_[&t] = g).texture;
  }
  if (t.name.empty()) return white();
  return procedural(t.name, t.tint, log);
}

// Both fonts are tried even if the first fails, so that error lists everything missing at once.
bool FontSet::load(const std::filesystem::path& contentDir, std::string& error) {
  contentDir_ = contentDir;
  std::string missing;
  Font* fonts[] = {&regular, &bold};
  for (std::size_t i = 0; i < std::size(fonts); ++i) {
    const std::string file(kGameFontFiles[i]);
    const auto atlas = atlasFileOf(contentDir, file);
    std::string why;
    std::error_code ec;
    // An atlas that exists but fails to load is an error; the font file is tried only when there
    // is no atlas.
    if (std::filesystem::is_regular_file(atlas, ec)) {
      if (fonts[i]->loadAtlas(atlas, why)) continue;
    } else {
      // No baked atlas in this content folder: rasterise the font file, as the baker does.
      const auto path = findFontFile(file);
      if (path.empty())
        why = atlas.string() + " and " + file +
              " not found (install fonts-dejavu-core or set LANERUSH_FONT_DIR)";
      else if (!fonts[i]->load(path, why))
        why = why.empty() ? file + " could not be read" : why;
      else
        continue;
    }
    if (!missing.empty()) missing += "; ";
    missing += why;
  }
  error = missing;
  return missing.empty();
}

// After a lost context release(false) has to come first: it zeroes the ids, so that the
// release(true) here does not delete names belonging to the dead context.
void FontSet::upload() {
  release(true);
  if ((regular.loaded() && !regular.hasAtlasPixels()) || (bold.loaded() && !bold.hasAtlasPixels())) {
    // A rebuild after the atlases went to the GPU once; the files have not changed since.
    std::string ignored;  // a font that loaded once loads again, and one that fails stays as it was
    load(contentDir_, ignored);
  }
  regularTexture = uploadFontAtlas(regular);
  boldTexture = uploadFontAtlas(bold);
  regular.dropAtlasPixels();
  bold.dropAtlasPixels();
}

void FontSet::release(bool deleteObjects) {
  if (deleteObjects) {
    if (regularTexture) glDeleteTextures(1, &regularTexture);
    if (boldTexture) glDeleteTextures(1, &boldTexture);
  }
  regularTexture = boldTexture = 0;
}

FontSet::~FontSet() { release(true); }

// Recursion climbs to the root and caches every ancestor on the way, so siblings reuse their
// parent's matrix. An object moved after its first lookup keeps the old one until clear().
const Mat4& Placements::of(const GameObject& object) {
  if (auto it = cache_.find(&object); it != cache_.end()) return it->second;
  const Transform& t = object.transform();
  Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
  if (const Transform* parent = t.parent()) local = of(parent->gameObject()) * local;
  return cache_[&object] = local;
}

}  // namespace lr::gfx
