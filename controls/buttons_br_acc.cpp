/*
 * Turns fingers on a phone or tablet screen into pedal state. onStart measures the two lower
 * quarters and onUpdate tests the touches against them each frame, so onStart has to run first.
 * The accelerator goes to AccelerationIndicator, the brake to UIControl::isBrakesOn, and both
 * pictures change through UIControl::showPedalTexture.
 */
#include "controls/buttons_br_acc.h"

#include "controls/acceleration_indicator.h"
#include "controls/ui_control.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "playercar/car_controller.h"

namespace lr {

void Buttons_Br_Acc::onStart() {
  Input& input = services().input();
  const int w = input.screenWidth();
  const int h = input.screenHeight();
  // Whole-pixel halves: an odd screen gives the extra pixel to the lower right.
  const auto halfW = static_cast<float>(w / 2);  // NOLINT(bugprone-integer-division)
  const auto halfH = static_cast<float>(h / 2);  // NOLINT(bugprone-integer-division)
  bottomLeft = Rect{0, halfH, halfW, halfH};
  bottomRight = Rect{halfW, halfH, halfW, halfH};
}

void Buttons_Br_Acc::releaseAccelerator() {
  if (AccelerationIndicator* a = AccelerationIndicator::Static.get()) a->isAccelerationPressed = false;
  UIControl::showPedalTexture(nitrousButtonRenderer.get(), nitrousButton, 0);
}

void Buttons_Br_Acc::releaseBrake() {
  UIControl::isBrakesOn = false;
  UIControl::showPedalTexture(brakeRenderer.get(), brakeButtonTex, 0);
}

void Buttons_Br_Acc::onUpdate() {
  Input& input = services().input();
  if (!input.isPhoneOrTablet()) return;
  const float h = static_cast<float>(input.screenHeight());
  const int count = input.touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch touch = input.getTouch(i);
    if (touch.phase != TouchPhase::Began && touch.phase != TouchPhase::Moved &&
        touch.phase != TouchPhase::Stationary)
      continue;
    // Touches come with y up from the bottom; the pedal areas measure y down from the top.
    const Vec2 p{touch.position.x, h - touch.position.y};
    // On a 1920 x 1080 screen a touch at (300, 100) becomes (300, 980), inside bottomLeft, which
    // starts at (0, 540) and is 960 wide and 540 high.
    if (bottomLeft.contains(p)) {
      releaseAccelerator();
      // Asked again each frame while the finger rests, so the answer follows the speed; the
      // picture shows pressed either way.
      UIControl::isBrakesOn = PedalState::brakeEngagesAt(CarController::actualSpeed);
      UIControl::showPedalTexture(brakeRenderer.get(), brakeButtonTex, 1);
      // The brake wins in either order: an accelerator touch earlier in the list was just undone,
      // and a later one is not looked at.
      break;
    }
    if (bottomRight.contains(p)) {
      if (AccelerationIndicator* a = AccelerationIndicator::Static.get()) a->isAccelerationPressed = true;
      UIControl::showPedalTexture(nitrousButtonRenderer.get(), nitrousButton, 1);
      releaseBrake();
    }
  }
  if (count == 0) {
    releaseAccelerator();
    releaseBrake();
  }
}

void Buttons_Br_Acc::reflect(Reflect<Buttons_Br_Acc>& r) {
  // The two areas are not listed because onStart computes them.
  r.field("brakeRenderer", &Buttons_Br_Acc::brakeRenderer)
      .field("nitrousButtonRenderer", &Buttons_Br_Acc::nitrousButtonRenderer)
      .field("brakeButtonTex", &Buttons_Br_Acc::brakeButtonTex)
      .field("nitrousButton", &Buttons_Br_Acc::nitrousButton);
}

}  // namespace lr
