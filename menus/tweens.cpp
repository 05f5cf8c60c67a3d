/*
 * Plays a slide whenever the object is enabled, using a table that turns the chosen kind into an
 * offset, a duration, an easing and a sound flag. onEnable records the local position, applies the
 * offset at once and starts the move; onDisable stops the move and restores the recorded position.
 * The two depend on each other through startPos.
 */
#include "menus/tweens.h"

#include "menu_kit/menu_helpers.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace lr {

namespace {

// One row of the slide table; offset is ignored when toOrigin is set.
struct Slide {
  bool toOrigin;  // inGameEndScroller: to (0, 0, 0) with no first move
  Vec3 offset;    // the instant first move, in the object's own axes
  float seconds;
  Ease ease;
  bool sound;
};

Slide slideOf(Tweenbuttons kind) {
  switch (kind) {
    case Tweenbuttons::inGameEndScroller:
      return {true, {}, 1, Ease::InOutBack, true};
    case Tweenbuttons::slideToLeftSide:
      return {false, {-20, 0, 0}, 1, Ease::InOutBack, true};
    case Tweenbuttons::slideToRightSide:
      return {false, {20, 0, 0}, 1, Ease::InOutBack, true};
    case Tweenbuttons::bringToTop:
      return {false, {0, 40, 0}, 1, Ease::InOutBack, true};
    case Tweenbuttons::bringToDown:
      return {false, {0, -40, 0}, 0.5f, Ease::Linear, false};
    case Tweenbuttons::slideToLeftSideFast:
      return {false, {-20, 0, 0}, 0.5f, Ease::InOutBack, false};
    case Tweenbuttons::slideToRightSideFast:
      return {false, {20, 0, 0}, 0.5f, Ease::InOutBack, false};
  }
  // Reached only by a value outside the enum: no offset, no duration and no sound, so the object
  // stays where it is.
  return {false, {}, 0, Ease::Linear, false};
}

}  // namespace

void tweens::onEnable() {
  // A slide left running from an earlier showing would fight this one.
  services().tweens().cancel(gameObject());
  // Must be read before the offset is applied, or the object would drift further at each showing.
  // Without rotation or scaling, slideToLeftSide at (5, 0, 0) jumps to (-15, 0, 0) and returns to
  // (5, 0, 0) in 1 s.
  startPos = transform().localPosition();
  const Slide slide = slideOf(buttonTween);
  if (!slide.toOrigin) transform().translate(slide.offset, Space::Self);
  services().tweens().move(gameObject(), slide.toOrigin ? Vec3{} : startPos, slide.seconds,
                           TweenOptions{.ease = slide.ease, .local = true});
  if (slide.sound && menu::hasSoundController()) menu::playSlider();
}

// Cancels first so that a running move cannot overwrite the restored position. For
// inGameEndScroller this also takes the object from the origin back to where its next slide
// starts.
void tweens::onDisable() {
  services().tweens().cancel(gameObject());
  transform().setLocalPosition(startPos);
}

// A new kind needs its name here as well as a case in slideOf.
void tweens::reflect(Reflect<tweens>& r) {
  r.field("buttonTween", std::function<void(tweens&, FieldSource&)>([](tweens& t, FieldSource& s) {
            readEnumField(s, t.buttonTween,
                          {{"inGameEndScroller", Tweenbuttons::inGameEndScroller},
                           {"slideToLeftSide", Tweenbuttons::slideToLeftSide},
                           {"slideToRightSide", Tweenbuttons::slideToRightSide},
                           {"bringToTop", Tweenbuttons::bringToTop},
                           {"bringToDown", Tweenbuttons::bringToDown},
                           {"slideToLeftSideFast", Tweenbuttons::slideToLeftSideFast},
                           {"slideToRightSideFast", Tweenbuttons::slideToRightSideFast}});
          }));
}

}  // namespace lr
