// Scenes, object look-up, template copies, destruction and resources.
//
// A scene is loaded by name or by its position in the build list (splash 0, "MainMenu" 1, the
// road levels after it). A load requested during a frame replaces every scene object at the end
// of that frame; component statics live on. Templates and other resources are loaded by path
// ("WheelSets/Classic/Classic_WS_1", "CarColors/ClassicColors/Classic_Red", "checkpointWall") and
// copies of a template are named after it with "(Clone)".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

class Camera;
class Material;
struct Texture;
struct AudioClip;

class SceneManager {
 public:
  virtual ~SceneManager() = default;

  // Requests a scene; it replaces the current one at the end of this frame. An unknown name is
  // reported in the log at error level and changes nothing.
  virtual void loadScene(std::string_view name) = 0;
  virtual void loadScene(int buildIndex) = 0;
  // The scene now loaded; the text changes when the next scene is applied (copy it to keep it).
  virtual const std::string& activeSceneName() const = 0;
  virtual int activeSceneIndex() const = 0;
  // Position of a scene in the build list, or -1.
  virtual int buildIndexOf(std::string_view name) const = 0;

  // The first active scene object with this exact name; nullptr when none.
  virtual GameObject* find(std::string_view name) = 0;
  // The first active scene object with this exact tag; nullptr when none.
  virtual GameObject* findWithTag(std::string_view tag) = 0;
  // Every active scene object with this exact tag, in creation order.
  virtual std::vector<GameObject*> findAllWithTag(std::string_view tag) = 0;
  // The camera of the object tagged "MainCamera"; nullptr when none.
  virtual Camera* mainCamera() = 0;

  // Creates an empty active object in the current scene.
  virtual GameObject& createObject(std::string name) = 0;
  // Copies a scene object or a template (and its children) into the current scene, named after
  // the original with "(Clone)". Without a position the copy keeps the original's placement.
  virtual GameObject& instantiate(GameObject& original) = 0;
  virtual GameObject& instantiate(GameObject& original, Vec3 position, Quat rotation) = 0;
  // Destroys an object and its children at the end of this frame, or after a delay on the game
  // clock. Destroying an object twice is harmless.
  virtual void destroy(GameObject& object, float delaySeconds = 0) = 0;

  // Resources by path. A missing resource gives nullptr; loading one of another kind (a template
  // asked for as a material) gives nullptr too.
  virtual GameObject* loadTemplate(std::string_view path) = 0;
  virtual std::shared_ptr<Material> loadMaterial(std::string_view path) = 0;
  virtual std::shared_ptr<Texture> loadTexture(std::string_view path) = 0;
  virtual std::shared_ptr<AudioClip> loadClip(std::string_view name) = 0;
  // Frees loaded resources that nothing in the scene uses any more.
  virtual void unloadUnusedAssets() = 0;
};

}  // namespace lr
