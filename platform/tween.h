// The tweening library: moves, scales, turns, shakes, punches, colours and number tweens, each
// with a duration, a delay and an easing curve, all on the game clock (a time scale of 0 holds
// them). A tween ends with its object; starting a tween of a kind on an object does not cancel
// another running tween of the same object unless cancel() is called.
#pragma once

#include <functional>

#include "core/math.h"

namespace lr {

class GameObject;

enum class Ease { Linear, InOutCubic, InOutBounce, InOutBack, OutQuad };

// The eased fraction of an easing curve at t in 0..1; every curve gives 0 at 0 and 1 at 1.
float ease(Ease curve, float t);

struct TweenOptions {
  float delay = 0;  // seconds before it starts
  Ease ease = Ease::Linear;
  bool local = false;  // move: local position instead of world position
};

class Tweens {
 public:
  virtual ~Tweens() = default;
  virtual void move(GameObject& object, Vec3 to, float seconds, TweenOptions options = {}) = 0;
  virtual void scale(GameObject& object, Vec3 to, float seconds, TweenOptions options = {}) = 0;
  // Turns to world angles (pitch, yaw, roll) in degrees.
  virtual void rotate(GameObject& object, Vec3 toEuler, float seconds, TweenOptions options = {}) = 0;
  // Shakes the position by up to `amount` on each axis, fading out, and puts it back at the end.
  virtual void shakePosition(GameObject& object, Vec3 amount, float seconds) = 0;
  // The scale springs out by `amount` and settles back to where it started.
  virtual void punchScale(GameObject& object, Vec3 amount, float seconds) = 0;
  // Tweens the colour of the object's text, image or material to `to`.
  virtual void color(GameObject& object, Color to, float seconds, TweenOptions options = {}) = 0;
  // Tweens only the alpha (opacity) of the object's text, image or material.
  virtual void fade(GameObject& object, float alpha, float seconds, TweenOptions options = {}) = 0;
  // A number from `from` to `to`; onUpdate gets every value, onComplete runs once at the end.
  virtual void value(GameObject& owner, float from, float to, float seconds, TweenOptions options,
                     std::function<void(float)> onUpdate, std::function<void()> onComplete) = 0;
  virtual void cancel(GameObject& object) = 0;
  virtual int activeCount() const = 0;
};

}  // namespace lr
