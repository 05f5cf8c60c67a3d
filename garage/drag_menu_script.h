// The showroom's orbit view: the object (the menu camera) circles `target` at `distance`,
// turned by dragging on the screen and turning slowly by itself while nobody drags.
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class DragMenuScript : public Component {
 public:
  ObjectRef target;       // the point circled
  float distance = 10;    // scene units from the target
  float xSpeed = 250;     // turn rate about the vertical axis
  float ySpeed = 120;     // turn rate of the elevation
  float yMinLimit = -20;  // elevation bounds, degrees
  float yMaxLimit = 80;
  float rotationSpeed = 0;  // factor of the self-turn while nobody drags
  float x = 0;              // heading, degrees
  float y = 0;              // elevation, degrees
  Quat rotation;            // the last placement
  Vec3 position;

  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;

  // Keeps an elevation within the bounds after bringing it into -360..360.
  static float ClampAngle(float angle, float min, float max);

  static void reflect(Reflect<DragMenuScript>& r);

 private:
  void place();
};

}  // namespace lr
