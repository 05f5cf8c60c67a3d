// The baked textures file: every procedural texture painted once, untinted, by the build. An
// archive (core/byte_io.h) of one blob per name, its RGBA rows from the top, described by its
// width and height (u32) and how the shader reads it and whether it tiles (u8 each).
#include <mutex>

#include "core/byte_io.h"
#include "frontend/textures.h"

namespace lr::gfx {

namespace {

constexpr std::string_view kMagic = "LRTEXTR1";
// Bounds the picture size taken from the file; at 4096 x 4096 x 4 a picture is at most 67,108,864
// bytes.
constexpr std::uint32_t kMaxSide = 4096;

struct About {
  std::uint32_t width = 0, height = 0;
  std::uint8_t kind = 0, repeat = 0;
};

// Beyond reading the fields, checks that kind is in the enum's range before it is cast and that
// the blob's size is exactly width x height x 4. The 64-bit product cannot overflow.
bool readAbout(const ArchiveIndex::Item& item, About& a) {
  ByteReader r(item.about);
  return r.get(a.width) && r.get(a.height) && r.get(a.kind) && r.get(a.repeat) && a.width > 0 &&
         a.height > 0 && a.width <= kMaxSide && a.height <= kMaxSide &&
         a.kind <= static_cast<std::uint8_t>(SurfaceKind::Surface) &&
         item.size == std::uint64_t{a.width} * a.height * 4;
}

// The index in use, shared by the functions below. The mutex is held for each access, so textures
// can be read while the file is being switched.
struct BakedTextures {
  std::mutex mutex;
  ArchiveIndex index;
};

BakedTextures& baked() {
  static BakedTextures b;
  return b;
}

}  // namespace

bool bakeTextures(const std::filesystem::path& file, std::string& error) {
  std::vector<ArchiveBlob> blobs;
  for (const std::string& name : proceduralTextureNames()) {
    ProceduralTexture t;
    // Paints directly instead of calling makeProceduralTexture, which could hand back a picture
    // from the baked file in use.
    paintProceduralTexture(name, Color::white(), t);
    ByteWriter about;
    about.put(static_cast<std::uint32_t>(t.image.width));
    about.put(static_cast<std::uint32_t>(t.image.height));
    about.put(static_cast<std::uint8_t>(t.kind));
    about.put(static_cast<std::uint8_t>(t.repeat ? 1 : 0));
    blobs.push_back({name, about.bytes(), std::move(t.image.rgba)});
  }
  return writeArchive(file, kMagic, blobs, error);
}

bool useBakedTextures(const std::filesystem::path& file, std::string& error) {
  ArchiveIndex index;
  if (!readArchiveIndex(file, kMagic, "baked textures file", index, error)) return false;
  // Each entry is checked before the shared index is replaced, so a bad file leaves the previous
  // one in use.
  for (const auto& [name, item] : index.items) {
    About a;
    if (!readAbout(item, a)) {
      error = file.string() + ": \"" + name + "\" is not a picture";
      return false;
    }
  }
  BakedTextures& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.index = std::move(index);
  return true;
}

void stopUsingBakedTextures() {
  BakedTextures& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.index = {};
}

// False when no file is in use, the name is absent or the read fails; makeProceduralTexture then
// paints the picture. out is written after the last check and so is untouched on failure.
bool readBakedTexture(std::string_view name, ProceduralTexture& out) {
  BakedTextures& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.index.items.find(name);
  About a;
  if (it == b.index.items.end() || !readAbout(it->second, a)) return false;
  std::vector<std::uint8_t> pixels;
  if (!readArchiveBlob(b.index, it->second, pixels)) return false;
  out.image.width = static_cast<int>(a.width);
  out.image.height = static_cast<int>(a.height);
  out.image.rgba = std::move(pixels);
  out.kind = static_cast<SurfaceKind>(a.kind);
  out.repeat = a.repeat != 0;
  return true;
}

}  // namespace lr::gfx
