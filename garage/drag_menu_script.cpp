/*
 * Keeps the object on a sphere around the target. Each late update changes the heading x and
 * elevation y from a finger, the mouse or the self-turn, clamps y and lets place() compute the
 * transform from them. The static flag MouseDrag::isDrag chooses between dragging and self-turn.
 */
#include "garage/drag_menu_script.h"

#include "garage/mouse_drag.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

namespace {
// Angles come back as 0..360; an elevation of 350 is -10 for the bounds.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

// At most one turn is added or taken off before clamping: -370 becomes -10 and 400 becomes 40.
float DragMenuScript::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return Clamp(angle, min, max);
}

void DragMenuScript::onStart() {
  const Vec3 e = transform().eulerAngles();
  x = e.y;
  y = signedAngle(e.x);
  // The existing constraints are kept; frozen rotation stops physics from turning the object
  // against place().
  if (auto* body = getComponent<RigidBody>()) body->setConstraints(body->constraints() | FreezeRotation);
  if (target) place();
}

void DragMenuScript::onUpdate() {
  const Input& input = services().input();
  // A second finger ends the drag, so two-finger gestures do not turn the view.
  if (input.isPhoneOrTablet() && input.touchCount() > 1) MouseDrag::isDrag = false;
}

void DragMenuScript::onLateUpdate() {
  if (!target) return;
  const Input& input = services().input();
  if (MouseDrag::isDrag && input.isPhoneOrTablet()) {
    // The drag flag can outlast the finger for a moment, and then there is no touch 0 to read.
    if (input.touchCount() == 0) return;
    const Vec2 d = input.getTouch(0).deltaPosition;
    x += d.x * xSpeed * 0.008f;
    y -= d.y * ySpeed * 0.008f;
  } else if (MouseDrag::isDrag) {
    x += input.getAxis(Axis::MouseX) * xSpeed * 0.02f;
    y -= input.getAxis(Axis::MouseY) * ySpeed * 0.02f;
  } else {
    // With rotationSpeed 1 and xSpeed 250 this gives 5 degrees per second; the default of 0 stands
    // still.
    x += rotationSpeed * services().time().deltaTime() * xSpeed * 0.02f;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  place();
}

void DragMenuScript::place() {
  rotation = Quat::fromEuler(y, x, 0);
  // The offset lies along the rotated negative z axis, so the object's positive z axis points at
  // the target.
  position = rotation.rotate(Vec3{0, 0, -distance}) + target->transform().position();
  transform().setRotation(rotation);
  transform().setPosition(position);
}

void DragMenuScript::reflect(Reflect<DragMenuScript>& r) {
  r.field("target", &DragMenuScript::target)
      .field("distance", &DragMenuScript::distance)
      .field("xSpeed", &DragMenuScript::xSpeed)
      .field("ySpeed", &DragMenuScript::ySpeed)
      .field("yMinLimit", &DragMenuScript::yMinLimit)
      .field("yMaxLimit", &DragMenuScript::yMaxLimit)
      .field("rotationSpeed", &DragMenuScript::rotationSpeed);
}

}  // namespace lr
