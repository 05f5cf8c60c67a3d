/*
 * Shared helpers for menu components; object references are looked up on each call and skipped
 * when empty. Sounds go through the static SoundController, while a click goes from a screen point
 * through buttonUnder to hitName. FreshPanelGate compares frame numbers to tell whether its panel
 * appeared in the current frame.
 */
#include "menu_kit/menu_helpers.h"

#include "audio/sound_controller.h"
#include "platform/events.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr::menu {

void playButtonClick() {
  if (SoundController* s = SoundController::Static.get()) s->PlayButtonClickSound();
}

void playCoinHit2() {
  if (SoundController* s = SoundController::Static.get()) s->playCoinHit2();
}

void playSlider() {
  if (SoundController* s = SoundController::Static.get()) s->PlaySlider();
}

bool hasSoundController() { return static_cast<bool>(SoundController::Static); }

std::optional<RaycastHit> buttonUnder(Services& services, const Ref<Camera>& camera, Vec2 screenPoint) {
  const Camera* cam = camera.get();
  if (!cam) return std::nullopt;
  auto hit = services.physics().raycastFromCamera(*cam, screenPoint, kButtonRayLength);
  // A hit without an object counts as no hit, so callers may dereference gameObject of a returned
  // result.
  if (!hit || !hit->gameObject) return std::nullopt;
  return hit;
}

std::string_view hitName(const RaycastHit& hit) {
  return hit.gameObject ? std::string_view(hit.gameObject->name()) : std::string_view();
}

void recordPress(Services& services, std::string_view buttonName) {
  services.events().record("button", buttonName);
}

void setLook(Renderer* renderer, const std::vector<std::shared_ptr<Texture>>& looks, std::size_t index) {
  // An index past the end leaves the present look alone: with one texture, index 1 does nothing.
  if (!renderer || index >= looks.size()) return;
  if (Material* m = renderer->material()) m->setMainTexture(looks[index]);
}

void setLooks(const std::vector<Ref<Renderer>>& renderers, const std::vector<std::shared_ptr<Texture>>& looks,
              std::size_t index) {
  for (const Ref<Renderer>& r : renderers) setLook(r.get(), looks, index);
}

void FreshPanelGate::shown(Services& services) { shownFrame_ = services.time().frameCount(); }

bool FreshPanelGate::justShown(Services& services) const {
  // The gate reopens by itself on the next frame, since only an equal frame number counts as just
  // shown.
  return services.time().frameCount() == shownFrame_;
}

void setShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.get()) o->setActive(shown);
}

bool isShown(const ObjectRef& object) {
  const GameObject* o = object.get();
  return o && o->activeSelf();
}

}  // namespace lr::menu
