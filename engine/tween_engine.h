// The tweening library (platform/tween.h) on the game clock.
#pragma once

#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/tween.h"

namespace lr {

class TweenEngine final : public Tweens {
 public:
  void move(GameObject& object, Vec3 to, float seconds, TweenOptions options = {}) override;
  void scale(GameObject& object, Vec3 to, float seconds, TweenOptions options = {}) override;
  void rotate(GameObject& object, Vec3 toEuler, float seconds, TweenOptions options = {}) override;
  void shakePosition(GameObject& object, Vec3 amount, float seconds) override;
  void punchScale(GameObject& object, Vec3 amount, float seconds) override;
  void color(GameObject& object, Color to, float seconds, TweenOptions options = {}) override;
  void fade(GameObject& object, float alpha, float seconds, TweenOptions options = {}) override;
  void value(GameObject& owner, float from, float to, float seconds, TweenOptions options,
             std::function<void(float)> onUpdate, std::function<void()> onComplete) override;
  void cancel(GameObject& object) override;
  int activeCount() const override;

  // Advances every tween by dt seconds of scaled game time (0 holds them). Tweens whose object is
  // gone are dropped without calling back. Callbacks may start new tweens.
  void update(float dt);
  void clear();

 private:
  struct Tween;
  std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace lr
