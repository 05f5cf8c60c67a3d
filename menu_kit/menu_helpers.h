// Small pieces every menu-scene component uses: the sound cues through the scene's sound
// controller (nothing plays when the scene has none), the pointer ray that finds a 3D button,
// the record of a 3D-button press, and a button's normal or pressed look.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace lr {

class Camera;
class Renderer;
class Services;
struct Texture;

namespace menu {

// How far the pointer ray of the menus reaches, in scene units.
inline constexpr float kButtonRayLength = 500;

void playButtonClick();
void playCoinHit2();
void playSlider();
bool hasSoundController();

// The 3D button under a screen point as `camera` sees it; nullopt when nothing is hit or there
// is no camera.
std::optional<RaycastHit> buttonUnder(Services& services, const Ref<Camera>& camera, Vec2 screenPoint);
// The name of a hit's object ("" when the hit has no object).
std::string_view hitName(const RaycastHit& hit);
// Records a 3D-button press in the automation event record.
void recordPress(Services& services, std::string_view buttonName);

// Gives a renderer the look at `index` of `looks` (0 normal, 1 pressed or selected). Missing
// renderers and looks are skipped.
void setLook(Renderer* renderer, const std::vector<std::shared_ptr<Texture>>& looks, std::size_t index);
void setLooks(const std::vector<Ref<Renderer>>& renderers, const std::vector<std::shared_ptr<Texture>>& looks,
              std::size_t index);

// Keeps a panel that has just been shown from taking the pointer release that showed it: a tap on
// a UI button that opens a panel would otherwise also press the 3D button under the same spot of
// the new panel, in the same frame.
class FreshPanelGate {
 public:
  void shown(Services& services);            // call from onEnable
  bool justShown(Services& services) const;  // true in the frame the panel was shown

 private:
  std::int64_t shownFrame_ = -1;
};

// Shows or hides an object that may be gone.
void setShown(const ObjectRef& object, bool shown);
bool isShown(const ObjectRef& object);  // the object's own flag; false when it is gone

}  // namespace menu
}  // namespace lr
