/*
 * Shows a short hint while a count kept in the settings store is below its limit, and destroys the
 * hint object otherwise.
 */
#include "controls/tilt_tuto.h"

#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/tween.h"

namespace lr {

namespace {
constexpr int kRunsWithHint = 3;
constexpr float kHintSeconds = 3;
}  // namespace

void TiltTuto::onEnable() {
  SettingsStore& store = services().store();
  const int shown = store.getInt("tiltPlayTimes", 0);
  // The stored count covers earlier enables: 0, 1 and 2 show the hint, and once the store holds 3
  // it stops growing.
  if (shown < kRunsWithHint) {
    transform().setLocalScale({1, 1, 1});
    store.setInt("tiltPlayTimes", shown + 1);
  } else {
    services().scenes().destroy(gameObject());
  }
  if (description) {
    // The scale has to be noted before it is zeroed, because onStart grows the description back to
    // originalScale.
    originalScale = description->transform().localScale();
    description->transform().setLocalScale({0, 0, 0});
  }
}

void TiltTuto::onStart() {
  services().scenes().destroy(gameObject(), kHintSeconds);
  if (description)
    services().tweens().scale(*description, originalScale, 0.5f,
                              TweenOptions{.delay = 1, .ease = Ease::OutQuad});
}

void TiltTuto::onDisable() {
  if (GameObject* controller = services().scenes().find("GameController"))
    controller->sendMessage("OnGameStart");
}

void TiltTuto::reflect(Reflect<TiltTuto>& r) { r.field("description", &TiltTuto::description); }

}  // namespace lr
