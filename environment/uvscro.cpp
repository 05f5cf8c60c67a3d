/*
 * Advances two texture offsets each frame and writes them to one material slot of the object's
 * renderer. The slot gets a private clone on the first frame it is usable, and again whenever it
 * turns out to hold another material. writeOffsets dereferences that clone, so onLateUpdate calls
 * it only with ownMaterial_ set.
 */
#include "environment/uvscro.h"

#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void uvscro::onLateUpdate() {
  const float dt = services().time().deltaTime();
  // The offsets grow before the renderer is checked, so scrolling goes on unseen: at rate 1, 2.5
  // seconds disabled add 2.5 repeats.
  uvOffset += uvAnimationRate * dt;
  uvOffset2 += uvAnimationRate2 * dt;

  auto* renderer = getComponent<Renderer>();
  if (!renderer || !renderer->enabled()) return;
  if (materialIndex < 0) return;
  // Once the slot holds the copy made here, only the offsets change: no copy of the list.
  if (const auto& shared = renderer->sharedMaterials();
      ownMaterial_ && static_cast<std::size_t>(materialIndex) < shared.size() &&
      shared[static_cast<std::size_t>(materialIndex)] == ownMaterial_) {
    writeOffsets();
    return;
  }
  // This is a copy of the list, so the new clone reaches the renderer only through setMaterials.
  std::vector<MaterialRef> materials = renderer->materials();
  if (materialIndex < 0 || materialIndex >= static_cast<int>(materials.size())) return;
  MaterialRef& slot = materials[static_cast<std::size_t>(materialIndex)];
  if (!slot) return;
  if (slot != ownMaterial_) {
    ownMaterial_ = slot->clone();
    slot = ownMaterial_;
    renderer->setMaterials(materials);
  }
  writeOffsets();
}

void uvscro::writeOffsets() {
  // With one texture named twice the second offset is the one that stays.
  if (textureName != textureName2) ownMaterial_->setTextureOffset(textureName, uvOffset);
  ownMaterial_->setTextureOffset(textureName2, uvOffset2);
}

void uvscro::reflect(Reflect<uvscro>& r) {
  r.field("materialIndex", &uvscro::materialIndex)
      .field("uvAnimationRate", &uvscro::uvAnimationRate)
      .field("uvAnimationRate2", &uvscro::uvAnimationRate2)
      .field("textureName", &uvscro::textureName)
      .field("textureName2", &uvscro::textureName2)
      .field("uvOffset", &uvscro::uvOffset)
      .field("uvOffset2", &uvscro::uvOffset2);
}

}  // namespace lr
