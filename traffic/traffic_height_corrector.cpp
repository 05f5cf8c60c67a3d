/*
 * Set-up finds the controller, and the first update with a filled table combines its trafficCarY
 * with the matching row.
 */
#include "traffic/traffic_height_corrector.h"

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "run/game_play_controller.h"

namespace lr {

void readField(FieldSource& s, CarCustomOffset& v) {
  // Resets first, so an absent member gives an empty World or offset 0.
  v = CarCustomOffset{};
  if (FieldSource* world = s.member("World")) v.World = world->readString();
  if (FieldSource* offset = s.member("carOffsetY")) v.carOffsetY = static_cast<float>(offset->readNumber());
}

void TrafficHeightCorrector::onStart() {
  GameObject* controller = services().scenes().find("GameController");
  gamePlayController = controller ? controller->getComponent<GamePlayController>() : nullptr;
}

void TrafficHeightCorrector::onUpdate() {
  if (executed || CustomY.empty()) return;
  const std::string scene = services().scenes().activeSceneName();
  for (const CarCustomOffset& row : CustomY) {
    if (row.World.empty() || row.World != scene || !gamePlayController) continue;
    const Vec3 p = transform().position();
    // Absolute height, so matching rows don't add up: with trafficCarY 1, offsets 0.2 then 0.5
    // give 1.5.
    transform().setPosition({p.x, gamePlayController->trafficCarY + row.carOffsetY, p.z});
  }
  // Set even when no row matched or the controller was null, so nothing is retried.
  executed = true;
}

void TrafficHeightCorrector::reflect(Reflect<TrafficHeightCorrector>& r) {
  r.field("CustomY", &TrafficHeightCorrector::CustomY).field("executed", &TrafficHeightCorrector::executed);
}

}  // namespace lr
