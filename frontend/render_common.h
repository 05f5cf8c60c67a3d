// Parts shared by the scene and UI drawing: the GL texture cache, the fonts, and the per-frame
// placement of objects. Internal to frontend/.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "frontend/gl.h"
#include "frontend/gl_math.h"
#include "frontend/text.h"
#include "frontend/textures.h"
#include "platform/object.h"
#include "platform/render.h"

namespace lr {
class Log;
}

namespace lr::gfx {

struct GpuTexture {
  GLuint id = 0;
  SurfaceKind kind = SurfaceKind::Picture;
  int width = 0, height = 0;
  bool cutsOut = false;  // some texels are cut out of an opaque surface (hasCutOut)
};

// GL textures for the game's Texture objects: procedural ones by name and tint, given pixels by
// the object they belong to. Unknown names draw white and are reported once.
class TextureCache {
 public:
  ~TextureCache();
  const GpuTexture& get(const std::shared_ptr<Texture>& texture, Log& log);
  const GpuTexture& byName(const std::string& name, Log& log);
  const GpuTexture& white();
  // Drops every GL texture (deleted when the context still lives, forgotten when it was lost);
  // each is made again from its source the next time it is asked for.
  void release(bool deleteObjects);

 private:
  const GpuTexture& procedural(const std::string& name, Color tint, Log& log);
  std::map<std::string, GpuTexture> byKey_;
  struct Given {
    std::weak_ptr<Texture> owner;
    GpuTexture texture;
  };
  std::map<const Texture*, Given> given_;
  std::set<std::string> reported_;
  GpuTexture white_;
};

struct FontSet {
  Font regular;
  Font bold;
  GLuint regularTexture = 0;
  GLuint boldTexture = 0;
  bool loaded() const { return regular.loaded() || bold.loaded(); }
  const Font& pick(bool wantBold) const {
    return (wantBold && bold.loaded()) || !regular.loaded() ? bold : regular;
  }
  GLuint texture(bool wantBold) const {
    return (wantBold && bold.loaded()) || !regular.loaded() ? boldTexture : regularTexture;
  }
  // Reads the baked atlases of DejaVu Sans and DejaVu Sans Bold from the content folder (or, when
  // an atlas is not there, bakes it from the font file); CPU work, once. False with `error`
  // naming what is missing.
  bool load(const std::filesystem::path& contentDir, std::string& error);
  // Puts the atlases on the GPU (again after a lost context), replacing what was there, then
  // drops their pixels: the driver keeps its own copy of a texture, so holding ours as well would
  // count the atlases twice. After a lost context the pixels are read again from where load()
  // found them.
  void upload();
  // Drops the atlases' GL textures: deleted when the context still lives, forgotten when lost.
  void release(bool deleteObjects);
  ~FontSet();

 private:
  std::filesystem::path contentDir_;  // where load() read the atlases
};

// World matrices of the frame's objects (parents first), computed once per frame.
class Placements {
 public:
  const Mat4& of(const GameObject& object);
  void clear() { cache_.clear(); }

 private:
  std::unordered_map<const GameObject*, Mat4> cache_;
};

}  // namespace lr::gfx
