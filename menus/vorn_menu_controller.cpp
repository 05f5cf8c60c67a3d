/*
 * Handles the menu scene's button presses and Back key. Navigation handlers show one panel and
 * hide another, while garage and purchase handlers play the click and pass the request to the
 * current carSelection or buyPopUP instance, doing nothing more if there is none. The quit panel
 * is tracked by BackPressed, which BackPressFunc flips for both the key and the button. The handle
 * to the fitted wheels is static, so controllers share it.
 */
#include "menus/vorn_menu_controller.h"

#include "garage/buy_pop_up.h"
#include "garage/car_selection.h"
#include "menu_kit/menu_helpers.h"
#include "menus/link_opener.h"
#include "platform/ads.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"
#include "profile/menu_car_set_up.h"

namespace lr {

ObjectRef VornMenuController::selectedCarWheels;

void VornMenuController::onStart() {
  services().time().setTimeScale(1);
  menucars::runMenuStartUp(services(), carMeshObj, carIndex, wheelSetName, selectedCarWheels);
}

// Uses getKeyDown, so holding Back toggles the quit panel once and not on every frame. If MainMenu
// is not assigned, the panel check is skipped and Back still works.
void VornMenuController::onUpdate() {
  if (!services().input().getKeyDown(Key::Escape) || menu::isShown(VidAdsPanel)) return;
  // Back belongs to the quit panel only on the main panel (or while the quit panel is open). On
  // the garage and level panels the Back handler walks back one panel instead; opening the quit
  // panel there as well would leave it over the main panel the handler brings back.
  if (MainMenu && !menu::isShown(MainMenu) && !BackPressed) return;
  BackPressFunc();
}

void VornMenuController::SetupAllCarsForTheFirstTime() {
  menucars::setupAllCarsForTheFirstTime(services(), carMeshObj);
}

// Replaces the shared selectedCarWheels handle with the result, using the same wheelSetName as the
// start-up.
void VornMenuController::SetUpSelectedWheels(int currentCarIndex) {
  selectedCarWheels = menucars::setUpSelectedWheels(services(), carMeshObj, currentCarIndex, wheelSetName);
}

void VornMenuController::MainPlayBtn() {
  menu::playButtonClick();
  menu::setShown(MainMenu, false);
  menu::setShown(CarSelectionPanel, true);
}

// The click sounds even when no garage instance exists; the same holds for the other forwarding
// handlers below.
void VornMenuController::SelectNextCar() {
  menu::playButtonClick();
  if (carSelection* garage = carSelection::instance.get()) garage->NextCarSelection();
}

void VornMenuController::SelectPreviousCar() {
  menu::playButtonClick();
  if (carSelection* garage = carSelection::instance.get()) garage->PriousCarSelection();
}

void VornMenuController::BuythisCar() {
  menu::playButtonClick();
  if (carSelection* garage = carSelection::instance.get()) garage->purchasecars();
}

// ModifierName is passed on unchanged, so the button's argument must be a name that the garage's
// SpeedIncreamentModification understands.
void VornMenuController::BuyModificationIncreament(const std::string& ModifierName) {
  menu::playButtonClick();
  if (carSelection* garage = carSelection::instance.get()) garage->SpeedIncreamentModification(ModifierName);
}

// Confirming and cancelling both go to the pop-up instance; this controller keeps no record of a
// pending purchase.
void VornMenuController::ThisTransactionConfirmed() {
  menu::playButtonClick();
  if (buyPopUP* popUp = buyPopUP::instance.get()) popUp->ConfirmThisTransaction();
}

void VornMenuController::ThisTransactionNOtConfirmed() {
  menu::playButtonClick();
  if (buyPopUP* popUp = buyPopUP::instance.get()) popUp->CancleThisTransaction();
}

// A refused car still gives the click but leaves the garage panel showing. With no garage instance
// the ownership check is skipped and the level panel opens.
void VornMenuController::PlayCarSelection() {
  menu::playButtonClick();
  // Only a car that stands on the platform and is owned can be driven.
  if (carSelection* garage = carSelection::instance.get(); garage && !garage->canPlayShownCar()) return;
  menu::setShown(CarSelectionPanel, false);
  menu::setShown(LevelSelectionPanel, true);
}

// Returns from the level panel to the garage, one step back; GoBackToMain does the same from the
// garage to the main panel.
void VornMenuController::BacktoPrevious() {
  menu::playButtonClick();
  menu::setShown(CarSelectionPanel, true);
  menu::setShown(LevelSelectionPanel, false);
}

void VornMenuController::GoBackToMain() {
  menu::playButtonClick();
  menu::setShown(MainMenu, true);
  menu::setShown(CarSelectionPanel, false);
}

// Decides by the BackPressed flag, not by whether QuitPanel is visible. Anything that closes the
// quit panel must therefore come through here: if it were hidden directly, the flag would stay
// true and the next Back press would "close" a hidden panel. The banner is hidden while the quit
// panel is open and requested again when it closes.
void VornMenuController::BackPressFunc() {
  menu::playButtonClick();
  const bool wasOpen = BackPressed;
  BackPressed = !BackPressed;
  if (!wasOpen) {
    services().ads().hideBanner();
    menu::setShown(QuitPanel, true);
  } else {
    services().ads().showBanner();
    menu::setShown(QuitPanel, false);
  }
}

// The program ends after the current frame, so the rest of this frame still runs.
void VornMenuController::QuitThisGame() {
  menu::playButtonClick();
  services().app().quit();
}

void VornMenuController::OpenUrl(const std::string& url) {
  menu::playButtonClick();
  menu::openLink(services(), url);
}

// An interstitial is requested only if one is ready, and the scene load does not wait for it:
// showInterstitial reports no completion. With none ready, the level loads directly.
void VornMenuController::OpenNextLevel(const std::string& LevelName) {
  if (services().ads().isInterstitialReady()) services().ads().showInterstitial();
  services().scenes().loadScene(LevelName);
  menu::playButtonClick();
}

// Fields and methods are registered under text names, so renaming one here breaks whatever refers
// to it by the old name. BackPressed is among the fields and must start out matching the quit
// panel's visibility; selectedCarWheels is not registered, being set by code alone.
void VornMenuController::reflect(Reflect<VornMenuController>& r) {
  r.field("MainMenu", &VornMenuController::MainMenu)
      .field("CarSelectionPanel", &VornMenuController::CarSelectionPanel)
      .field("LevelSelectionPanel", &VornMenuController::LevelSelectionPanel)
      .field("QuitPanel", &VornMenuController::QuitPanel)
      .field("VidAdsPanel", &VornMenuController::VidAdsPanel)
      .field("carMeshObj", &VornMenuController::carMeshObj)
      .field("carIndex", &VornMenuController::carIndex)
      .field("wheelSetName", &VornMenuController::wheelSetName)
      .field("BackPressed", &VornMenuController::BackPressed);
  r.method("SetupAllCarsForTheFirstTime", &VornMenuController::SetupAllCarsForTheFirstTime)
      .method("SetUpSelectedWheels", &VornMenuController::SetUpSelectedWheels)
      .method("MainPlayBtn", &VornMenuController::MainPlayBtn)
      .method("SelectNextCar", &VornMenuController::SelectNextCar)
      .method("SelectPreviousCar", &VornMenuController::SelectPreviousCar)
      .method("BuythisCar", &VornMenuController::BuythisCar)
      .method("BuyModificationIncreament", &VornMenuController::BuyModificationIncreament)
      .method("ThisTransactionConfirmed", &VornMenuController::ThisTransactionConfirmed)
      .method("ThisTransactionNOtConfirmed", &VornMenuController::ThisTransactionNOtConfirmed)
      .method("PlayCarSelection", &VornMenuController::PlayCarSelection)
      .method("BacktoPrevious", &VornMenuController::BacktoPrevious)
      .method("GoBackToMain", &VornMenuController::GoBackToMain)
      .method("BackPressFunc", &VornMenuController::BackPressFunc)
      .method("QuitThisGame", &VornMenuController::QuitThisGame)
      .method("OpenUrl", &VornMenuController::OpenUrl)
      .method("OpenNextLevel", &VornMenuController::OpenNextLevel);
}

}  // namespace lr
