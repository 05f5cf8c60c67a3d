/*
 * Handles a menu whose panels are switched by named methods, which play a sound (apart from the
 * confirmed quit) and show or hide panels, open a link or start a delayed scene load. quitGame
 * mirrors the quit panel: QuitFunc flips it and shows the panel to match. LoadLevel hands the
 * scene name over through the static levelSelection::levelName, shared with the level menu.
 */
#include "menus/custom_menu.h"

#include "menu_kit/menu_helpers.h"
#include "menus/level_selection.h"
#include "menus/link_opener.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

void CustomMenu::onUpdate() {
  const GameObject* main = mainMenu.get();
  // activeInHierarchy also takes the parents into account, so Back does nothing while the main
  // menu is hidden by one of them.
  if (services().input().getKeyUp(Key::Escape) && main && main->activeInHierarchy()) QuitFunc();
}

void CustomMenu::QuitFunc() {
  // Flipping makes a second Back release close the panel the first one opened.
  quitGame = !quitGame;
  menu::playCoinHit2();
  menu::setShown(QuitPanel, quitGame);
}

void CustomMenu::QuitYesFunc() { services().app().quit(); }

void CustomMenu::QuitNoFunc() {
  menu::playCoinHit2();
  // Expects the quit panel to be open: true flips to false, in step with the hidden panel.
  quitGame = !quitGame;
  menu::setShown(mainMenu, true);
  menu::setShown(QuitPanel, false);
}

void CustomMenu::LoadLevel(const std::string& LevelName) {
  menu::setShown(LoadingPanel, true);
  menu::playCoinHit2();
  if (services().ads().isInterstitialReady()) services().ads().showInterstitial();
  levelSelection::levelName = LevelName;
  Services* s = &services();
  // The lambda captures only the services pointer and reads levelName when it fires, so the name
  // held two seconds later decides the scene.
  s->time().runAfter(gameObject(), kSecondsBeforeLoad,
                     [s] { s->scenes().loadScene(levelSelection::levelName); });
}

void CustomMenu::HideThisPanel() {
  menu::playCoinHit2();
  menu::setShown(ReadyPanel, false);
  menu::setShown(CarSelection, true);
}

void CustomMenu::CarSlctnhPnl() {
  menu::playCoinHit2();
  menu::setShown(mainMenu, false);
  menu::setShown(CarSelection, true);
}

void CustomMenu::OpenMoreUrlFunc(const std::string& urlm) {
  menu::playCoinHit2();
  menu::openLink(services(), urlm);
}

void CustomMenu::OpenRateUrlFunc(const std::string& urlr) {
  menu::playCoinHit2();
  menu::openLink(services(), urlr);
}

void CustomMenu::reflect(Reflect<CustomMenu>& r) {
  r.field("LoadingPanel", &CustomMenu::LoadingPanel)
      .field("ReadyPanel", &CustomMenu::ReadyPanel)
      .field("QuitPanel", &CustomMenu::QuitPanel)
      .field("CarSelection", &CustomMenu::CarSelection)
      .field("mainMenu", &CustomMenu::mainMenu)
      .field("quitGame", &CustomMenu::quitGame);
  r.method("QuitFunc", &CustomMenu::QuitFunc)
      .method("QuitYesFunc", &CustomMenu::QuitYesFunc)
      .method("QuitNoFunc", &CustomMenu::QuitNoFunc)
      .method("LoadLevel", &CustomMenu::LoadLevel)
      .method("HideThisPanel", &CustomMenu::HideThisPanel)
      .method("CarSlctnhPnl", &CustomMenu::CarSlctnhPnl)
      .method("OpenMoreUrlFunc", &CustomMenu::OpenMoreUrlFunc)
      .method("OpenRateUrlFunc", &CustomMenu::OpenRateUrlFunc);
}

}  // namespace lr
