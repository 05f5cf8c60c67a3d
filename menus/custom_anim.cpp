/*
 * Closes a panel with a sound, an animation flag and a delayed hide, and shows the video button
 * again on each enable.
 */
#include "menus/custom_anim.h"

#include "menu_kit/menu_helpers.h"
#include "platform/animation.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void CustomAnim::onStart() { anim = getComponent<Animator>(); }

void CustomAnim::onEnable() { menu::setShown(vidBtn, true); }

void CustomAnim::GoBack() {
  menu::playCoinHit2();
  // A local copy goes into the callback, so the delayed hide does not read this component's field.
  ObjectRef panel = parnetObj;
  services().time().runAfter(gameObject(), 0.5f, [panel] { menu::setShown(panel, false); });
  if (Animator* a = anim.get()) a->setBool("earn", true);
}

void CustomAnim::reflect(Reflect<CustomAnim>& r) {
  r.field("parnetObj", &CustomAnim::parnetObj).field("vidBtn", &CustomAnim::vidBtn);
  r.method("GoBack", &CustomAnim::GoBack);
}

}  // namespace lr
