// Scrolls the texture of one material of the object's renderer (water, clouds, a moving road
// surface): two texture offsets grow by their rates every frame and are written to the material
// while the renderer is enabled.
#pragma once

#include <memory>
#include <string>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class Material;

class uvscro : public Component {
 public:
  int materialIndex = 0;       // slot of the renderer's material list
  Vec2 uvAnimationRate{1, 0};  // texture repeats per second
  Vec2 uvAnimationRate2{1, 0};
  std::string textureName = "_MainTex";
  std::string textureName2 = "_MainTex";
  Vec2 uvOffset{};
  Vec2 uvOffset2{};

  void onLateUpdate() override;
  static void reflect(Reflect<uvscro>& r);

 private:
  void writeOffsets();
  // The renderer's own copy of the scrolled material, so other objects sharing it keep still.
  std::shared_ptr<Material> ownMaterial_;
};

}  // namespace lr
