/*
 * Polls for the release of mouse button 0, finds the 3D button under the pointer through uiCamera
 * and acts on its object name. The video's result arrives later in a callback, which pays through
 * TotalCoins and may run when the panel is hidden or gone.
 */
#include "rewards/free_coins_ad_promotion.h"

#include "garage/mouse_drag.h"
#include "menu_kit/menu_helpers.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "profile/total_coins.h"

namespace lr {

void freeCoinsADpromotion::onEnable() {
  fresh_.shown(services());
  // This only hides the button; "BACK" is what shows it again.
  if (!services().videoAds().isReady()) menu::setShown(WatchVideoBtn, false);
}

void freeCoinsADpromotion::onUpdate() {
  Input& input = services().input();
  if (input.getMouseButtonUp(0) && !MouseDrag::isDrag && !fresh_.justShown(services()))
    hitTest(input.mousePosition());
}

// The names compared here must match the button objects' names. Any other button clicks and is
// logged, but does nothing more.
void freeCoinsADpromotion::hitTest(Vec2 screenPosition) {
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  menu::playButtonClick();
  const std::string name(menu::hitName(*found));
  services().log().info(gameObject().name() + "    " + name);
  if (name == "WATCH") {
    menu::recordPress(services(), name);
    showVideo();
    menu::setShown(WatchVideoBtn, false);
  } else if (name == "GETMORE") {
    menu::recordPress(services(), name);
    showVideo();
    gameObject().setActive(false);
    // With the panel gone the player would face an empty screen; the garage comes back and the
    // coins arrive with the video's result.
    menu::setShown(carSelectionMenu, true);
  } else if (name == "BACK") {
    // Restores the panel's parts before closing it, so the next opening starts with the watch
    // button and no old message.
    menu::recordPress(services(), name);
    menu::setShown(carSelectionMenu, true);
    menu::setShown(NoVideo, false);
    menu::setShown(WatchVideoBtn, true);
    menu::setShown(VideoWathced, false);
    gameObject().setActive(false);
  }
}

// The callback keeps the services pointer apart from the panel handle, because the panel may no
// longer exist when the result comes. An empty handle skips the display changes, while a finished
// video still pays. A skipped one shows no message and pays nothing.
void freeCoinsADpromotion::showVideo() {
  Services* s = &services();
  Ref<freeCoinsADpromotion> self(this);
  s->videoAds().show("video", [s, self](ShowResult result) {
    freeCoinsADpromotion* panel = self.get();
    if (panel) menu::setShown(panel->WatchVideoBtn, false);
    if (result == ShowResult::Failed) {
      if (panel) menu::setShown(panel->NoVideo, true);
    } else if (result == ShowResult::Finished) {
      if (panel) menu::setShown(panel->VideoWathced, true);
      TotalCoins::addCoins(*s, kReward);
    }
  });
}

void freeCoinsADpromotion::reflect(Reflect<freeCoinsADpromotion>& r) {
  r.field("carSelectionMenu", &freeCoinsADpromotion::carSelectionMenu)
      .field("NoVideo", &freeCoinsADpromotion::NoVideo)
      .field("WatchVideoBtn", &freeCoinsADpromotion::WatchVideoBtn)
      .field("VideoWathced", &freeCoinsADpromotion::VideoWathced)
      .field("uiCamera", &freeCoinsADpromotion::uiCamera);
}

}  // namespace lr
