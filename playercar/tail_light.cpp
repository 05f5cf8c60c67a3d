/*
 * Each update turns this frame's press or release of a brake key into one material write; a frame
 * without such an event leaves the material alone.
 */
#include "playercar/tail_light.h"

#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"

namespace lr {

void TailLight::onUpdate() {
  if (!Target) return;
  Input& input = services().input();
  // -1 marks a frame without a key event, which returns below before any component is looked up.
  float value = -1;
  if (input.getKeyDown(Key::DownArrow) || input.getKeyDown(Key::Space)) {
    value = 0;  // lit
  } else if (input.getKeyUp(Key::DownArrow) || input.getKeyUp(Key::Space)) {
    value = 1;  // off
  }
  if (value < 0) return;
  auto* renderer = Target->getComponent<Renderer>();
  if (!renderer) return;
  if (Material* m = renderer->material()) m->setFloat("_Metallic", value);
}

void TailLight::reflect(Reflect<TailLight>& r) { r.field("Target", &TailLight::Target); }

}  // namespace lr
