/*
 * Publishes the seven wheel references to reflection by name; each string repeats its member's
 * name and is a separate literal, so renaming a member does not change the published name.
 */
#include "playercar/wheel_sets_script.h"

#include "platform/reflect.h"

namespace lr {

void wheelSetsScript::reflect(Reflect<wheelSetsScript>& r) {
  r.field("LeftFrontWheel", &wheelSetsScript::LeftFrontWheel)
      .field("RightFrontWheel", &wheelSetsScript::RightFrontWheel)
      .field("LeftFrontWheelParent", &wheelSetsScript::LeftFrontWheelParent)
      .field("RightFrontWheelParent", &wheelSetsScript::RightFrontWheelParent)
      .field("LeftBackWheel", &wheelSetsScript::LeftBackWheel)
      .field("RightBackWheel", &wheelSetsScript::RightBackWheel)
      .field("WheelsBack", &wheelSetsScript::WheelsBack);
}

}  // namespace lr
