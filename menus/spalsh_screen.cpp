/*
 * Sets a timer for the menu scene and fades the logo, while polling lets a touch skip the wait.
 */
#include "menus/spalsh_screen.h"

#include "platform/app.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace lr {

void SpalshScreen::onStart() {
  // The method is named by string and registered under the same string in reflect, so a rename
  // must change both.
  invoke("loadMenuLevel", 2);
  if (GameObject* l = logo.get()) services().tweens().fade(*l, 1, 1);
  services().app().setKeepScreenAwake(true);
}

void SpalshScreen::onUpdate() {
  if (services().input().getMouseButton(0)) loadMenuLevel();
  if (services().input().getKey(Key::Escape)) services().app().quit();
}

void SpalshScreen::loadMenuLevel() { services().scenes().loadScene("MainMenu"); }

void SpalshScreen::reflect(Reflect<SpalshScreen>& r) {
  r.field("logo", &SpalshScreen::logo);
  r.method("loadMenuLevel", &SpalshScreen::loadMenuLevel);
}

}  // namespace lr
