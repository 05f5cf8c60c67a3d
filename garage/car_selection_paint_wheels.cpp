// The garage's paint and wheels panels: choosing a paint or wheel set the shown car owns applies
// it; choosing one it does not own opens a purchase of 2000 coins through the pop-up.
#include "core/format.h"
#include "garage/buy_pop_up.h"
#include "garage/car_prices.h"
#include "garage/car_selection.h"
#include "menu_kit/menu_helpers.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "profile/menu_car_wheels.h"
#include "profile/profile_keys.h"
#include "profile/vorn_total_coins.h"

namespace lr {

namespace {

constexpr Color32 kTabSelected{115, 201, 0, 255};
constexpr Color32 kTabNormal{0, 0, 0, 255};

void setTabColour(const Ref<UIText>& text, Color32 colour) {
  if (UIText* t = text.get()) t->color = colour.toColor();
}

}  // namespace

// An owned paint is applied at once, too few coins lead to the in-app menu, and otherwise the
// pop-up opens. A balance of exactly 2000 is enough; 1999 is not.
void carSelection::choosePaint(const std::string& colorName) {
  if (!isShownCarSettled() || !isShownCarOwned()) return;
  const std::string& car = carTransformName;
  if (services().store().getInt(profile::paintOwnedKey(car, colorName), 0) == 1) {
    UpdateCarColor(colorName);
    showcarINFO();
  } else if (VornTotalCoins::balance(services()) < prices::kPaintPrice) {
    showInAppMenu();
  } else {
    // Set separately because the arguments of open carry the type, cost and car but not the
    // colour.
    buyPopUP::paintName = colorName;
    buyPopUP::open(buyPopUpObj, buyPopUP::PaintTransaction, prices::kPaintPrice, carIndex, car);
  }
}

// Set 1 needs no ownership record. The pending purchase keeps only the suffix, "_WS_4" for k = 4,
// while the ownership key and the fitted set use the name built from the car and k.
void carSelection::chooseWheels(int k) {
  if (!isShownCarSettled() || !isShownCarOwned()) return;
  const std::string& car = carTransformName;
  const std::string button = "button_WS_" + std::to_string(k);
  if (k == 1 || services().store().getInt(profile::wheelSetName(car, k), 0) == 1) {
    const std::string set = profile::wheelSetName(car, k);
    wheelSetName = set;
    UpdateCarWheels(set, button);
    // Needed even when UpdateCarWheels fails: it reads the stored set back into wheelSetName,
    // which was already changed above.
    showcarINFO();
  } else if (VornTotalCoins::balance(services()) < prices::kWheelSetPrice) {
    showInAppMenu();
  } else {
    buyPopUP::wheelsName = "_WS_" + std::to_string(k);
    buyPopUP::wheelButtonName = button;
    buyPopUP::open(buyPopUpObj, buyPopUP::WheelsTransaction, prices::kWheelSetPrice, carIndex, car);
  }
}

// Stores the paint and updates the price tags but does not repaint the model; showcarINFO does
// that and has to follow. carIndex and carTransformName must describe the same car, or its paint
// lands under another car's key.
void carSelection::UpdateCarColor(const std::string& colorName) {
  services().store().setString(profile::colorKey(carIndex), profile::paintValue(carTransformName, colorName));
  ShowHidePaintPriceTags();
}

bool carSelection::UpdateCarWheels(const std::string& newWheelSetName, const std::string& wheelButtonName) {
  const int n = carIndex;
  GameObject* model = shownModel();
  if (!model) {
    services().log().error("wheel change: there is no car model " + std::to_string(n));
    return false;
  }
  // The new set is loaded before the old one goes, so a set that cannot be loaded leaves the car
  // with the wheels it has.
  const std::string path = profile::menuWheelsPath(model->name(), newWheelSetName);
  GameObject* original = services().scenes().loadTemplate(path);
  if (!original) {
    services().log().error("wheel change: no wheel set \"" + path + "\"; car " + model->name() +
                           " keeps its wheels");
    return false;
  }

  // The chosen button grows to 3 and the others return to 2.5. This waits until the set has
  // loaded, so a failed change leaves the old button marked.
  for (const ObjectRef& b : wheelButtons)
    if (GameObject* button = b.get())
      button->transform().setLocalScale(button->name() == wheelButtonName ? Vec3{3, 3, 3}
                                                                          : Vec3{2.5f, 2.5f, 2.5f});

  // The slot holds the wheels now on this car. Without a slot the reference is cleared, so wheels
  // remembered from another car are not destroyed instead.
  ObjectRef* slot = menuCarWheels::slot(n);
  selectedCarWheels = slot ? *slot : ObjectRef();
  if (GameObject* old = selectedCarWheels.get()) services().scenes().destroy(*old);

  GameObject& copy = services().scenes().instantiate(*original);
  selectedCarWheels = copy;
  // Position and scale are read before the copy gets its parent and written back afterwards, so
  // the set keeps the offset and size of its template on the car. Its rotation is not kept but
  // reset.
  const Vec3 localPosition = copy.transform().localPosition();
  const Vec3 localScale = copy.transform().localScale();
  copy.transform().setParent(&model->transform(), false);
  copy.transform().setLocalPosition(localPosition);
  copy.transform().setLocalScale(localScale);
  copy.transform().setLocalRotation(Quat::identity());
  for (Transform* child : copy.transform().children())
    if (child->gameObject().name().find("Parent") != std::string::npos) child->setEulerAngles({0, -100, 0});

  // Stored before showcarINFO runs below, since that reads this key back into wheelSetName.
  services().store().setString(profile::carKey(n, "Wheels"), newWheelSetName);
  // Without this the slot would still refer to the destroyed set, and the next change would leave
  // this copy on the car.
  if (slot) *slot = selectedCarWheels;
  ShowHideWheelsPriceTags();
  showcarINFO();
  return true;
}

void carSelection::ShowHidePaintPriceTags() {
  const std::pair<const char*, const ObjectRef*> tags[] = {
      {"Red", &paintPriceTagRed},     {"Yellow", &paintPriceTagYellow}, {"Purple", &paintPriceTagPurple},
      {"Green", &paintPriceTagGreen}, {"Black", &paintPriceTagBlack},   {"White", &paintPriceTagWhite},
      {"Pink", &paintPriceTagPink},   {"Blue", &paintPriceTagBlue}};
  const SettingsStore& store = services().store();
  for (const auto& [colour, tag] : tags)
    menu::setShown(*tag, store.getInt(profile::paintOwnedKey(carTransformName, colour), 0) != 1);
}

void carSelection::ShowHideWheelsPriceTags() {
  const ObjectRef* tags[] = {&wheelPriceTag_WS_2, &wheelPriceTag_WS_3, &wheelPriceTag_WS_4,
                             &wheelPriceTag_WS_5, &wheelPriceTag_WS_6};
  const SettingsStore& store = services().store();
  // Set k has its tag at k - 2: set 2 at index 0, set 6 at index 4.
  for (int k = 2; k <= 6; ++k)
    menu::setShown(*tags[k - 2], store.getInt(profile::wheelSetName(carTransformName, k), 0) != 1);
}

// Does not close the wheels panel; MouseUp does that before the call. The wheels tab's text colour
// is reset here because MouseUp restores only that tab's look.
void carSelection::TogglePaintParent() {
  if (menu::isShown(paintParent)) {
    setTabColour(paintParentText, kTabNormal);
    menu::setShown(paintParent, false);
    menu::setLook(paintParentRenderer.get(), buttonTexture, 0);
  } else {
    ShowHidePaintPriceTags();
    setTabColour(wheelsParentText, kTabNormal);
    setTabColour(paintParentText, kTabSelected);
    menu::setShown(paintParent, true);
    menu::setLook(paintParentRenderer.get(), buttonTexture, 1);
  }
}

void carSelection::ToggleWheelParent() {
  if (menu::isShown(wheelsParent)) {
    setTabColour(wheelsParentText, kTabNormal);
    menu::setShown(wheelsParent, false);
    menu::setLook(wheelParentRenderer.get(), buttonTexture, 0);
  } else {
    setTabColour(paintParentText, kTabNormal);
    setTabColour(wheelsParentText, kTabSelected);
    menu::setShown(wheelsParent, true);
    menu::setLook(wheelParentRenderer.get(), buttonTexture, 1);
    ShowHideWheelsPriceTags();
  }
}

}  // namespace lr
