/*
 * Places a chase camera behind the car after each frame's updates, in one of three views. The
 * static cameraMode picks the view, and offset, offsetLimit, pitch and field of view ease towards
 * that view's values before the position is built from the car's. Once the run ends or the target
 * is gone, the camera stops following and glides along its own axis until the delayed
 * disableScript zeroes speed.
 */
#include "playercar/car_camera.h"

#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "platform/time.h"
#include "playercar/car_controller.h"
#include "shared/pedal_state.h"
#include "shared/run_state.h"

namespace lr {

int carCamera::cameraMode = 0;
bool carCamera::cameraChanged = false;

namespace {

struct ViewSettings {
  float pitch;        // degrees
  float fieldOfView;  // degrees
};
// Indexed by view number minus one, so view 2 has pitch 19 and field of view 31.
constexpr ViewSettings kViews[3] = {{8, 40}, {19, 31}, {0, 50}};

constexpr float kDisableDelaySeconds = 0.4f;

// Euler angles come back in 0..360; the pitch eases the short way round.
float signedDegrees(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace

float carCamera::viewPitch(int view) { return view >= 1 && view <= 3 ? kViews[view - 1].pitch : 0; }

float carCamera::viewFieldOfView(int view) {
  return view >= 1 && view <= 3 ? kViews[view - 1].fieldOfView : 60;
}

GameObject& carCamera::cameraObject() { return thisTransform ? *thisTransform : gameObject(); }

void carCamera::onStart() {
  offset = offset1;
  offsetLimit = offsetLimit1;
  // Statics outlive a scene load, so the view is reset here. As offset starts from view 1, the
  // camera opens by easing into view 2.
  cameraMode = 2;
  speed = 0.2f;
}

void carCamera::onLateUpdate() {
  const float t = services().time().deltaTime();
  Transform& cam = cameraObject().transform();

  if (!cameraChanged && cameraMode >= 1 && cameraMode <= 3) {
    const Vec3 viewOffset[3] = {offset1, offset2, offset3};
    const Vec3 viewLimit[3] = {offsetLimit1, offsetLimit2, offsetLimit3};
    const int k = cameraMode - 1;
    offset = Lerp(offset, viewOffset[k], 2 * t);
    offsetLimit = Lerp(offsetLimit, viewLimit[k], 2 * t);
    const float pitch = Lerp(signedDegrees(cam.eulerAngles().x), kViews[k].pitch, 3 * t);
    cam.setEulerAngles({pitch, 0, 0});
    if (auto* camera = cameraObject().getComponent<Camera>())
      camera->fieldOfView = Lerp(camera->fieldOfView, kViews[k].fieldOfView, 2 * t);
  }

  if (RunState::isGameEnded || !targetTrans) {
    cam.translate({0, 0, speed}, Space::Self);
    // This branch runs every frame, so the flag keeps the stop from being scheduled again.
    if (!justOnce) {
      justOnce = true;
      invoke("disableScript", kDisableDelaySeconds);
    }
    return;
  }

  const Vec3 car = targetTrans->transform().position();
  float x = 0;
  if (cameraMode == 1 || cameraMode == 2) {
    float targetZ = offsetLimit.z;
    if (PedalState::isAccelerating) {
      targetZ = offsetLimit.z - accCameraOff;
    } else if (PedalState::isBrakesOn && CarController::actualSpeed > 2.2f) {
      targetZ = offsetLimit.z + brakeCameraOff;
    }
    // The view blend above also pulls offset.z, at half this rate, so for short frames it settles
    // about two thirds of the way from the view's offset to targetZ.
    offset.z = Lerp(offset.z, targetZ, 4 * t);
    // Sideways movement is followed by a quarter: a car at x = 4 shifts the camera by 1.
    x = offset.x + 0.25f * car.x;
  } else if (cameraMode == 3) {
    x = car.x;
  } else {
    return;
  }
  cam.setPosition({x, offset.y, car.z + offset.z});
}

void carCamera::disableScript() { speed = 0; }

void carCamera::reflect(Reflect<carCamera>& r) {
  r.field("targetTrans", &carCamera::targetTrans)
      .field("thisTransform", &carCamera::thisTransform)
      .field("offset", &carCamera::offset)
      .field("offsetLimit", &carCamera::offsetLimit)
      .field("offset1", &carCamera::offset1)
      .field("offset2", &carCamera::offset2)
      .field("offset3", &carCamera::offset3)
      .field("offsetLimit1", &carCamera::offsetLimit1)
      .field("offsetLimit2", &carCamera::offsetLimit2)
      .field("offsetLimit3", &carCamera::offsetLimit3)
      .field("accCameraOff", &carCamera::accCameraOff)
      .field("brakeCameraOff", &carCamera::brakeCameraOff)
      .field("speed", &carCamera::speed);
  r.method("disableScript", &carCamera::disableScript);
}

}  // namespace lr
