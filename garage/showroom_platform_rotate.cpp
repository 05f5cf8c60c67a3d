/*
 * Moves the turntable one physics step at a time: down while goDown is set, back up while ComeUp
 * is set. These statics are shared with the garage, which is called back at the bottom to switch
 * cars. Height goes to target, heading to this object itself.
 */
#include "garage/showroom_platform_rotate.h"

#include "garage/buy_pop_up.h"
#include "garage/car_selection.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

bool ShowroomPlatformRotate::goDown = false;
bool ShowroomPlatformRotate::ComeUp = false;
std::string ShowroomPlatformRotate::NextOrPrevious;

void ShowroomPlatformRotate::onStart() {
  goDown = false;
  ComeUp = false;
}

void ShowroomPlatformRotate::onPhysicsStep() {
  GameObject* moved = target.get();
  if (!moved) return;
  // The turntable stands still under an open pop-up: the car it prices stays the car shown.
  if (buyPopUP::isOpen()) return;
  const float t = services().time().deltaTime();
  Transform& own = transform();

  if (goDown) {
    ComeUp = false;
    const Vec3 p = own.position();
    const Vec3 e = own.eulerAngles();
    float h = Lerp(p.y, kSinkTowards, t);
    // Lerp covers a fraction of the remaining way, so the snap cuts the slow tail: 11.0 becomes
    // 10.2, below the switch height 10.3.
    if (h < kSnapBelow) h = kSunkHeight;
    const float a = Lerp(e.y, kSunkHeading, t);
    // Reads the height written by an earlier step, so the switch follows the snap one step later.
    if (moved->transform().position().y < kSwitchBelow) {
      services().log().info("GOING DOWN");
      if (carSelection* garage = carSelection::Static.get()) {
        if (NextOrPrevious == "Next")
          garage->showNextcar();
        else if (NextOrPrevious == "Previous")
          garage->showPreviouscar();
      }
    }
    moved->transform().setPosition({p.x, h, p.z});
    own.setEulerAngles({e.x, a, e.z});
  }

  if (ComeUp) {
    const Vec3 p = own.position();
    const Vec3 e = own.eulerAngles();
    const float h = Lerp(p.y, kRiseTowards, 3 * t);
    // The aim, 14.2603, lies just above this bound so that a slowing approach can still cross it.
    if (h > kRaisedAbove) ComeUp = false;
    const float a = Lerp(e.y, kRaisedHeading, t);
    moved->transform().setPosition({p.x, h, p.z});
    own.setEulerAngles({e.x, a, e.z});
  }
}

void ShowroomPlatformRotate::reflect(Reflect<ShowroomPlatformRotate>& r) {
  r.field("target", &ShowroomPlatformRotate::target);
}

}  // namespace lr
