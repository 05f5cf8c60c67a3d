// Scene and template data: reading content/scenes/*.json and content/resources/**.json into
// objects, the resource store with its templates, materials, textures and clips, and the rules
// that make families of resources by name (see content/FORMAT.md).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/resource_rules.h"

namespace lr {

class World;

// A content error: names the file and the place in it.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ResourceStore {
 public:
  ResourceStore(World& world, std::filesystem::path contentDir);
  ~ResourceStore();

  // The parsed document of a scene; throws ContentError when missing or malformed.
  std::shared_ptr<const nlohmann::json> sceneDocument(std::string_view name) const;
  bool hasScene(std::string_view name) const;
  // A resource document from a file or a rule; nullopt when there is none.
  std::optional<nlohmann::json> document(std::string_view path);
  // The same, shared and cached (copies of objects point into it).
  std::shared_ptr<const nlohmann::json> cachedDocument(std::string_view path);

  // A template: a built, never-started object tree outside the scene; nullptr when missing.
  // Malformed template data throws ContentError.
  GameObject* loadTemplate(std::string_view path);
  std::shared_ptr<Material> loadMaterial(std::string_view path);
  std::shared_ptr<Texture> loadTexture(std::string_view path);
  std::shared_ptr<AudioClip> loadClip(std::string_view name);
  void unloadUnused();

  // Builds the objects of a scene document (parents before children, fields set after every
  // object exists) and returns them, not yet live. Lifecycle calls are the world's job.
  std::vector<std::unique_ptr<GameObject>> buildScene(const nlohmann::json& document,
                                                      const std::string& file);
  // The same for a parsed document (sceneDocument), which the objects then share without a copy;
  // the parser has bounded its nesting already.
  std::vector<std::unique_ptr<GameObject>> buildScene(const std::shared_ptr<const nlohmann::json>& document,
                                                      const std::string& file);
  // Builds a copy of an object that came from data (a template or a scene object), as a new
  // root without a parent. Objects made in code are copied shallowly (name, tag, placement,
  // children) with a warning.
  // The first object of the returned list is the root; the others are its descendants.
  std::vector<std::unique_ptr<GameObject>> buildCopy(GameObject& original);

  const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  struct Builder;
  struct Source;
  World& world_;
  std::filesystem::path contentDir_;
  std::map<std::string, std::vector<std::unique_ptr<GameObject>>, std::less<>> templates_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> documents_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  // The data each built object came from, so that copies are rebuilt from it.
  std::map<const GameObject*, std::shared_ptr<Source>> sources_;
  friend struct Builder;

 public:
  void forget(const GameObject* object) { sources_.erase(object); }
};

}  // namespace lr
