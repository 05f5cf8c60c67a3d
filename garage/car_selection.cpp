/*
 * Runs the garage screen: it picks the car on the platform, fills in its stats, price and buttons,
 * and turns taps into actions. onStart settles the stored paints and restores the chosen car;
 * after that browsing, reset and the panel buttons go through showcarINFO, which rereads the
 * profile and redraws. A browse has two stages: NextCarSelection or PriousCarSelection sets
 * ShowroomPlatformRotate::goDown, and showNextcar or showPreviouscar swaps the model once the
 * platform is low enough. onUpdate feeds presses to MouseDown and releases to MouseUp, which
 * chooses the action by the hit object's name.
 */
#include "garage/car_selection.h"

#include "core/format.h"
#include "garage/buy_pop_up.h"
#include "garage/car_prices.h"
#include "garage/mouse_drag.h"
#include "garage/showroom_platform_rotate.h"
#include "menu_kit/menu_helpers.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "profile/menu_car_set_up.h"
#include "profile/menu_car_wheels.h"
#include "profile/profile_keys.h"
#include "profile/vorn_total_coins.h"

namespace lr {

Ref<carSelection> carSelection::instance;
Ref<carSelection> carSelection::Static;
std::string carSelection::wheelSetName;
bool carSelection::canRenderGUI = true;

namespace {

// The platform must be above this world height for a browse to start (it rests at ~14.26).
constexpr float kBrowseAbove = 11;

// The developer keys work only when the game runs with --developer.
bool developerMode(Services& services) { return services.app().setting("developerMode") == "1"; }

}  // namespace

// Null for an index outside carMeshObjs as well as for an empty entry, so callers test the result.
// carIndex is shared static state and is not tied to the length of this scene's list.
GameObject* carSelection::shownModel() const {
  if (carIndex < 0 || carIndex >= static_cast<int>(carMeshObjs.size())) return nullptr;
  return carMeshObjs[static_cast<std::size_t>(carIndex)].get();
}

// Car 0 counts as owned without any purchase record; for the others a missing key reads as 0,
// which means not owned.
bool carSelection::isShownCarOwned() const {
  return carIndex == 0 || services().store().getInt(profile::purchasedKey(carIndex), 0) == 1;
}

// A browse press sets goDown, and showNextcar or showPreviouscar clears it after putting the new
// model in place, so a tap in between cannot act on the car that is about to leave. ComeUp is not
// tested: while the platform rises, the new car already counts as settled.
bool carSelection::isShownCarSettled() const {
  return !ShowroomPlatformRotate::goDown && !buyPopUP::isOpen();
}

bool carSelection::canPlayShownCar() const { return isShownCarSettled() && isShownCarOwned(); }

void carSelection::onCreate() { instance = this; }

// Brings the profile and the scene into agreement. The paint check has to run before showcarINFO,
// which paints the model with whatever colour is stored by then.
void carSelection::onStart() {
  wheelSetName.clear();
  // A car keeps the paint it owns; only an empty paint, or one the car does not own, goes back
  // to the first paint.
  SettingsStore& store = services().store();
  StoreBatch batch(store, "garageStart");  // the paints put back and the shown car land together
  for (std::size_t i = 0; i < carMeshObjs.size(); ++i) {
    const GameObject* model = carMeshObjs[i].get();
    // An empty entry is skipped but still uses up its number, so the list position stays equal to
    // the car index in the profile keys.
    if (!model) continue;
    const int n = static_cast<int>(i);
    const std::string& car = model->name();
    const std::string paint = store.getString(profile::colorKey(n), "");
    const std::string_view colour = profile::colourOfPaint(car, paint);
    if (colour.empty() || store.getInt(profile::paintOwnedKey(car, colour), 0) != 1)
      store.setString(profile::colorKey(n), profile::paintValue(car, profile::kFirstPaint));
  }
  canRenderGUI = true;
  Static = this;
  carIndex = menucars::storedCarIndex(services(), carMeshObjs);
  if (GameObject* model = shownModel()) {
    model->setActive(true);
    carTransformName = model->name();
  }
  if (ObjectRef* slot = menuCarWheels::slot(carIndex)) selectedCarWheels = *slot;
  showcarINFO();
}

// Play and buy are set again on each activation, because the purchase record may have changed
// while the garage was hidden. Car 0 is left alone: its purchase key may be unset, which would
// bring up the buy button for a car that needs no purchase.
void carSelection::onEnable() {
  fresh_.shown(services());
  if (carIndex == 0) return;
  const bool owned = services().store().getInt(profile::purchasedKey(carIndex), 0) == 1;
  menu::setShown(playButton, owned);
  menu::setShown(buyButton, !owned);
}

// Redraws the shown car from the profile, so changes to paint, wheels or stats must be in the
// store before the call, or the old values appear. It does not ask whether the car is settled,
// since showNextcar and showPreviouscar call it while goDown is still set.
void carSelection::showcarINFO() {
  const int n = carIndex;
  SettingsStore& store = services().store();
  wheelSetName = store.getString(profile::carKey(n, "Wheels"), "");
  GameObject* model = shownModel();
  if (model) carTransformName = model->name();
  // Written even for a car that is only being looked at; ownership is not checked here, so this
  // key is no proof that the car was bought.
  store.setInt(profile::kSelectedCarIndex, n);
  if (model) menucars::paintCarModel(services(), *model, store.getString(profile::colorKey(n), ""));

  // The arrows are only hidden here; the browse methods show them again. With six models, index 5
  // hides the next arrow and index 0 the previous one.
  if (n == static_cast<int>(carMeshObjs.size()) - 1) menu::setShown(nextBtn, false);
  if (n == 0) menu::setShown(previousBtn, false);

  if (n >= 0 && n < profile::kConfigurableCars) {
    auto statText = [&](const Ref<UIText>& text, const char* label, const char* stat) {
      if (UIText* t = text.get())
        t->text = std::string(label) + ": " + FormatInt(store.getInt(profile::carKey(n, stat), 0)) + "%";
    };
    statText(carSpeedDisplayText, "Speed", "Speed");
    statText(carHandlingDisplayText, "Handling", "Handling");
    statText(carBrakesDisplayText, "Brakes", "Brakes");
    if (isShownCarOwned()) {
      menu::setShown(priceTag, false);
      menu::setShown(playButton, true);
      menu::setShown(buyButton, false);
      menu::setShown(wheelsButton, true);
      menu::setShown(paintButton, true);
      for (const ObjectRef& o : upgradeCarButtons) menu::setShown(o, true);
    } else {
      menu::setShown(buyButton, true);
      menu::setShown(playButton, false);
      menu::setShown(priceTag, true);
      menu::setShown(paintButton, false);
      menu::setShown(wheelsButton, false);
      if (UIText* t = carPriceDisplayText.get()) t->text = prices::carPriceText(n);
      // Panels left open from an owned car are closed here, since paint and wheels can be chosen
      // only for a car the player owns.
      menu::setShown(paintParent, false);
      menu::setLook(paintParentRenderer.get(), buttonTexture, 0);
      menu::setShown(wheelsParent, false);
      menu::setLook(wheelParentRenderer.get(), buttonTexture, 0);
      for (const ObjectRef& o : upgradeCarButtons) menu::setShown(o, false);
    }
  }

  // These checks must follow the owned branch, which shows upgradeCarButtons as a group; in the
  // other order a used-up upgrade could reappear. With kMaxUpgrades at 3, a counter of 2 leaves
  // the button alone and 3 hides it.
  if (store.getInt(profile::carKey(n, "UpgradedSpeed"), 0) >= prices::kMaxUpgrades) {
    menu::setShown(upgradeSpeedButton, false);
    services().log().info("UpgradedSpeed");
  }
  if (store.getInt(profile::carKey(n, "UpgradedHandling"), 0) >= prices::kMaxUpgrades)
    menu::setShown(upgradeHandlingButton, false);
  if (store.getInt(profile::carKey(n, "UpgradedBrakes"), 0) >= prices::kMaxUpgrades)
    menu::setShown(upgradeBrakesButton, false);
}

void carSelection::onUpdate() {
  Input& input = services().input();
  // Press and release are both ignored during a drag and while fresh_ reports the garage as just
  // shown, so neither counts as a tap.
  const bool pointerFree = !MouseDrag::isDrag && !fresh_.justShown(services());
  if (input.getMouseButtonDown(0) && pointerFree) MouseDown(input.mousePosition());
  // Under an open pop-up the garage's own buttons do nothing: only YES and NO answer.
  if (input.getMouseButtonUp(0) && pointerFree && !buyPopUP::isOpen()) MouseUp(input.mousePosition());
  if (input.getKeyUp(Key::P) && developerMode(services())) {
    services().log().warning("developer key P: +999999 coins");
    VornTotalCoins::addCoins(services(), 999999);
  }
  if (input.getKeyUp(Key::Q) && developerMode(services())) {
    services().log().warning("developer key Q: the whole profile is deleted");
    services().store().deleteAll();
    VornTotalCoins::refresh();
  }
  // Repeated on every frame without a held button, because MouseUp does not run for a release that
  // falls in a drag or under an open pop-up, and the pressed look would stay.
  if (!MouseDrag::isMousePressed) setButtonLooks(0);
}

void carSelection::onPhysicsStep() {
  // goDown covers the way to the swap and ComeUp the way back, so the panels stay closed
  // throughout, even though showcarINFO shows the panel buttons for an owned car in the middle of
  // it.
  if (ShowroomPlatformRotate::goDown || ShowroomPlatformRotate::ComeUp) {
    menu::setShown(wheelsButton, false);
    menu::setShown(paintButton, false);
    menu::setShown(wheelsParent, false);
    menu::setShown(paintParent, false);
    return;
  }
  // Both panel buttons come back once the platform rests (the paint button too: hidden for good
  // after the first browse, an owned car could never be repainted again).
  if (!menu::isShown(wheelsButton) && !menu::isShown(paintButton) && !menu::isShown(buyPopUpObj) &&
      services().store().getInt(profile::purchasedKey(carIndex), 0) == 1) {
    menu::setShown(wheelsButton, true);
    menu::setShown(paintButton, true);
  }
}

void carSelection::setButtonLooks(int lookIndex) {
  menu::setLooks(buttonRenders, buttonTexture, static_cast<std::size_t>(lookIndex));
}

// Gives feedback only: the click sound and, for four of the buttons, the pressed look. The action
// waits for the release, where MouseUp looks for a button afresh.
void carSelection::MouseDown(Vec2 screenPosition) {
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  hit = *found;
  menu::playButtonClick();
  const std::string_view name = menu::hitName(hit);
  int pressed = -1;
  if (name == "play")
    pressed = 2;
  else if (name == "buycar")
    pressed = 3;
  else if (name == "back")
    pressed = 4;
  else if (name == "reset")
    pressed = 5;
  if (pressed >= 0 && pressed < static_cast<int>(buttonRenders.size()))
    menu::setLook(buttonRenders[static_cast<std::size_t>(pressed)].get(), buttonTexture, 1);
}

// Acts on what lies under the pointer at release, not on what was pressed, so sliding off a button
// before letting go cancels it or triggers another one.
void carSelection::MouseUp(Vec2 screenPosition) {
  setButtonLooks(0);
  auto found = menu::buttonUnder(services(), uiCamera, screenPosition);
  if (!found) return;
  hit = *found;
  const std::string name(menu::hitName(hit));

  static constexpr struct {
    const char* button;
    const char* colour;
  } kSwatches[] = {{"colorBlue", "Blue"},     {"colorRed", "Red"},       {"colorYellow", "Yellow"},
                   {"colorPurple", "Purple"}, {"colorGreen", "Green"},   {"colorBlack", "Black"},
                   {"colorWhite", "White"},   {"colorOrange", "Orange"}, {"colorPink", "Pink"}};

  static constexpr std::string_view kButtons[] = {
      "next",         "previous",        "play",          "buycar", "back",  "reset",
      "upgradeSpeed", "upgradeHandling", "upgradeBrakes", "paint",  "wheels"};
  // Swatches and wheel buttons are recognised by prefix, the others by the list. A name that fits
  // neither is not recorded, so a new button needs an entry here as well as a branch below.
  bool garageButton = name.rfind("button_WS_", 0) == 0 || name.rfind("color", 0) == 0;
  for (std::string_view b : kButtons) garageButton = garageButton || name == b;
  if (garageButton) menu::recordPress(services(), name);

  if (name == "next") {
    NextCarSelection();
  } else if (name == "previous") {
    PriousCarSelection();
  } else if (name == "play") {
    if (!canPlayShownCar()) return;
    menu::setShown(loadingLevelObj, true);
    gameObject().setActive(false);
  } else if (name == "buycar") {
    purchasecars();
  } else if (name == "back") {
    menu::setShown(menuObj, true);
    gameObject().setActive(false);
  } else if (name == "reset") {
    showcarINFO();
  } else if (name == "upgradeSpeed") {
    openUpgrade("Speed");
  } else if (name == "upgradeHandling") {
    openUpgrade("Handling");
  } else if (name == "upgradeBrakes") {
    openUpgrade("Brakes");
  } else if (name == "paint") {
    // The other panel is closed first, so a tap never leaves both open. showcarINFO follows the
    // toggle and closes the panel again if the shown car is not owned.
    menu::setShown(wheelsParent, false);
    menu::setLook(wheelParentRenderer.get(), buttonTexture, 0);
    TogglePaintParent();
    showcarINFO();
  } else if (name == "wheels") {
    menu::setShown(paintParent, false);
    menu::setLook(paintParentRenderer.get(), buttonTexture, 0);
    ToggleWheelParent();
    showcarINFO();
  } else if (name.rfind("button_WS_", 0) == 0 && name.size() == 11 && name[10] >= '1' && name[10] <= '6') {
    // The prefix has 10 characters, so a length of 11 leaves one digit at index 10: "button_WS_4"
    // gives '4' - '0' = 4.
    chooseWheels(name[10] - '0');
  } else {
    for (const auto& s : kSwatches)
      if (name == s.button) {
        choosePaint(s.colour);
        break;
      }
  }
}

// Only requests the browse; carIndex changes later, in showNextcar. A press is refused once the
// platform is at height 11 or lower, so the direction can no longer change just before the swap.
// The previous arrow is shown now, and showcarINFO hides it again if the index wraps to 0.
void carSelection::NextCarSelection() {
  if (buyPopUP::isOpen()) return;
  const GameObject* platform = carPlatform.get();
  if (!platform || platform->transform().position().y <= kBrowseAbove) return;
  ShowroomPlatformRotate::NextOrPrevious = "Next";
  ShowroomPlatformRotate::goDown = true;
  menu::setShown(previousBtn, true);
}

void carSelection::PriousCarSelection() {
  if (buyPopUP::isOpen()) return;
  const GameObject* platform = carPlatform.get();
  if (!platform || platform->transform().position().y <= kBrowseAbove) return;
  ShowroomPlatformRotate::NextOrPrevious = "Previous";
  ShowroomPlatformRotate::goDown = true;
  menu::setShown(nextBtn, true);
}

void carSelection::PlayBtnHit() {
  if (canPlayShownCar()) menu::setShown(loadingLevelObj, true);
}

// Does nothing until the platform is below kSwitchBelow, so an early call changes neither the car
// nor the flags and the swap happens only at the low point.
void carSelection::showNextcar() {
  const GameObject* platform = carPlatform.get();
  if (!platform || !(platform->transform().position().y < ShowroomPlatformRotate::kSwitchBelow)) return;
  if (carMeshObjs.empty()) return;
  carIndex += 1;
  if (carIndex >= static_cast<int>(carMeshObjs.size()) || carIndex < 0) carIndex = 0;
  for (const ObjectRef& m : carMeshObjs) menu::setShown(m, false);
  menu::setShown(carMeshObjs[static_cast<std::size_t>(carIndex)], true);
  showcarINFO();
  // The flags change last, once the model, carTransformName and the buttons belong to the new car,
  // because clearing goDown lets isShownCarSettled accept actions again.
  ShowroomPlatformRotate::goDown = false;
  ShowroomPlatformRotate::ComeUp = true;
}

void carSelection::showPreviouscar() {
  const GameObject* platform = carPlatform.get();
  if (!platform || !(platform->transform().position().y < ShowroomPlatformRotate::kSwitchBelow)) return;
  if (carMeshObjs.empty()) return;
  carIndex -= 1;
  // Below 0 the index wraps to the last model: with six of them, 0 - 1 becomes 5.
  if (carIndex < 0 || carIndex >= static_cast<int>(carMeshObjs.size()))
    carIndex = static_cast<int>(carMeshObjs.size()) - 1;
  for (const ObjectRef& m : carMeshObjs) menu::setShown(m, false);
  menu::setShown(carMeshObjs[static_cast<std::size_t>(carIndex)], true);
  showcarINFO();
  ShowroomPlatformRotate::goDown = false;
  ShowroomPlatformRotate::ComeUp = true;
}

void carSelection::showInAppMenu() {
  menu::setShown(InAPPMenu, true);
  gameObject().setActive(false);
}

void carSelection::reflect(Reflect<carSelection>& r) {
  // Each string is a separate name from the C++ member, so renaming one does not rename the other.
  // selectedCarWheels and hit are left out because the code fills them while running.
  r.field("carMeshObjs", &carSelection::carMeshObjs)
      .field("carPlatform", &carSelection::carPlatform)
      .field("carSpeedDisplayText", &carSelection::carSpeedDisplayText)
      .field("carHandlingDisplayText", &carSelection::carHandlingDisplayText)
      .field("carBrakesDisplayText", &carSelection::carBrakesDisplayText)
      .field("carPriceDisplayText", &carSelection::carPriceDisplayText)
      .field("priceTag", &carSelection::priceTag)
      .field("buyButton", &carSelection::buyButton)
      .field("playButton", &carSelection::playButton)
      .field("paintButton", &carSelection::paintButton)
      .field("wheelsButton", &carSelection::wheelsButton)
      .field("paintParent", &carSelection::paintParent)
      .field("wheelsParent", &carSelection::wheelsParent)
      .field("paintParentRenderer", &carSelection::paintParentRenderer)
      .field("wheelParentRenderer", &carSelection::wheelParentRenderer)
      .field("paintParentText", &carSelection::paintParentText)
      .field("wheelsParentText", &carSelection::wheelsParentText)
      .field("upgradeCarButtons", &carSelection::upgradeCarButtons)
      .field("upgradeSpeedButton", &carSelection::upgradeSpeedButton)
      .field("upgradeHandlingButton", &carSelection::upgradeHandlingButton)
      .field("upgradeBrakesButton", &carSelection::upgradeBrakesButton)
      .field("nextBtn", &carSelection::nextBtn)
      .field("previousBtn", &carSelection::previousBtn)
      .field("buyPopUpObj", &carSelection::buyPopUpObj)
      .field("InAPPMenu", &carSelection::InAPPMenu)
      .field("CarSelectionMenu", &carSelection::CarSelectionMenu)
      .field("loadingLevelObj", &carSelection::loadingLevelObj)
      .field("menuObj", &carSelection::menuObj)
      .field("uiCamera", &carSelection::uiCamera)
      .field("buttonRenders", &carSelection::buttonRenders)
      .field("buttonTexture", &carSelection::buttonTexture)
      .field("paintPriceTagRed", &carSelection::paintPriceTagRed)
      .field("paintPriceTagYellow", &carSelection::paintPriceTagYellow)
      .field("paintPriceTagPurple", &carSelection::paintPriceTagPurple)
      .field("paintPriceTagGreen", &carSelection::paintPriceTagGreen)
      .field("paintPriceTagBlack", &carSelection::paintPriceTagBlack)
      .field("paintPriceTagWhite", &carSelection::paintPriceTagWhite)
      .field("paintPriceTagPink", &carSelection::paintPriceTagPink)
      .field("paintPriceTagBlue", &carSelection::paintPriceTagBlue)
      .field("wheelPriceTag_WS_2", &carSelection::wheelPriceTag_WS_2)
      .field("wheelPriceTag_WS_3", &carSelection::wheelPriceTag_WS_3)
      .field("wheelPriceTag_WS_4", &carSelection::wheelPriceTag_WS_4)
      .field("wheelPriceTag_WS_5", &carSelection::wheelPriceTag_WS_5)
      .field("wheelPriceTag_WS_6", &carSelection::wheelPriceTag_WS_6)
      .field("wheelButtons", &carSelection::wheelButtons);
  r.method("showcarINFO", &carSelection::showcarINFO)
      .method("showNextcar", &carSelection::showNextcar)
      .method("showPreviouscar", &carSelection::showPreviouscar)
      .method("NextCarSelection", &carSelection::NextCarSelection)
      .method("PriousCarSelection", &carSelection::PriousCarSelection)
      .method("PlayBtnHit", &carSelection::PlayBtnHit)
      .method("purchasecars", &carSelection::purchasecars)
      .method("SpeedIncreamentModification", &carSelection::SpeedIncreamentModification)
      .method("UpdateCarColor", &carSelection::UpdateCarColor)
      .method("ShowHidePaintPriceTags", &carSelection::ShowHidePaintPriceTags)
      .method("ShowHideWheelsPriceTags", &carSelection::ShowHideWheelsPriceTags)
      .method("TogglePaintParent", &carSelection::TogglePaintParent)
      .method("ToggleWheelParent", &carSelection::ToggleWheelParent);
}

}  // namespace lr
