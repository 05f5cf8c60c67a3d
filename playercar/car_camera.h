// The chase camera on a road level's main camera: after every frame's updates it places the
// camera behind the player car in one of three views, eases between views, pulls back while
// accelerating and pushes in while braking, and after the run ends drifts forward briefly.
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class carCamera : public Component {
 public:
  static int cameraMode;      // the view, 1, 2 or 3; 2 when a camera starts
  static bool cameraChanged;  // while false the camera eases toward the view's settings

  ObjectRef targetTrans;    // the followed car (set by the car and by the run controller)
  ObjectRef thisTransform;  // the camera's own object (its own when left empty)
  Vec3 offset{};            // x sideways, y height (absolute), z along the road
  Vec3 offsetLimit{};       // resting offset; its z is where offset.z is pulled back to
  Vec3 offset1{}, offset2{}, offset3{};
  Vec3 offsetLimit1{}, offsetLimit2{}, offsetLimit3{};
  float accCameraOff = 0.65f;   // resting z moves back this far while accelerating
  float brakeCameraOff = 0.4f;  // and forward this far while braking
  float speed = 0.2f;           // forward drift per frame after the run ends, units
  bool justOnce = false;        // the drift stop has been scheduled

  // Fixed view settings: pitch and field of view in degrees, for views 1..3.
  static float viewPitch(int view);
  static float viewFieldOfView(int view);

  void onStart() override;
  void onLateUpdate() override;
  // Stops the post-run drift (speed = 0); scheduled 0.4 s after the run ends.
  void disableScript();

  static void reflect(Reflect<carCamera>& r);

 private:
  GameObject& cameraObject();
};

}  // namespace lr
