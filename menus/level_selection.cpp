/*
 * Turns pointer presses and releases on 3D buttons into a level choice or a return to the garage.
 * A press only gives feedback; the action waits for the release, which casts its own ray, so the
 * button under the pointer at that moment counts. Both are ignored during a showroom drag and in
 * the frame the panel appears. The chosen scene name stays in the static levelName after this
 * panel hides.
 */
#include "menus/level_selection.h"

#include "garage/mouse_drag.h"
#include "menu_kit/menu_helpers.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace lr {

std::string levelSelection::levelName;

std::string_view levelSelection::sceneOfButton(std::string_view buttonName) {
  // Matching is exact and case-sensitive: "desert" gives "Desert2", "Desert" gives nothing. The
  // views point at literals, so they outlive the call.
  static constexpr std::pair<std::string_view, std::string_view> kLevels[] = {
      {"highway", "highway"}, {"city", "City"}, {"desert", "Desert2"}, {"japan", "Desert3"}};
  for (const auto& [button, scene] : kLevels)
    if (buttonName == button) return scene;
  return {};
}

void levelSelection::onEnable() { fresh_.shown(services()); }

void levelSelection::onUpdate() {
  Input& input = services().input();
  const bool pointerFree = !MouseDrag::isDrag && !fresh_.justShown(services());
  if (input.getMouseButtonDown(0) && pointerFree) press(input.mousePosition());
  if (input.getMouseButtonUp(0) && pointerFree) release(input.mousePosition());
}

void levelSelection::press(Vec2 screenPosition) {
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  hit = *found;
  menu::playButtonClick();
  const std::string_view name = menu::hitName(hit);
  if (name == "back") {
    if (!buttonRenders.empty()) menu::setLook(buttonRenders.front().get(), buttonTexture, 1);
  } else if (name == "dayLight" || name == "Sunny") {
    services().tweens().punchScale(*hit.gameObject, {1, 1, 0}, 0.3f);
  }
}

void levelSelection::release(Vec2 screenPosition) {
  // Runs before the ray test, so the pressed look is cleared even if the pointer slid off the
  // button.
  menu::setLooks(buttonRenders, buttonTexture, 0);
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  hit = *found;
  const std::string name(menu::hitName(hit));
  if (name == "back" || name == "dayLight" || name == "Sunny" || !sceneOfButton(name).empty())
    menu::recordPress(services(), name);
  if (name == "back") {
    gameObject().setActive(false);
    menu::setShown(carSelection, true);
  } else if (const std::string_view scene = sceneOfButton(name); !scene.empty()) {
    // Stored before the loading panel is shown, because that panel loads whatever name is held
    // here.
    levelName = std::string(scene);
    menu::setShown(LadingSpin, true);
    gameObject().setActive(false);
  }
}

void levelSelection::reflect(Reflect<levelSelection>& r) {
  r.field("buttonRenders", &levelSelection::buttonRenders)
      .field("buttonTexture", &levelSelection::buttonTexture)
      .field("uiCamera", &levelSelection::uiCamera)
      .field("carSelection", &levelSelection::carSelection)
      .field("LadingSpin", &levelSelection::LadingSpin);
}

}  // namespace lr
