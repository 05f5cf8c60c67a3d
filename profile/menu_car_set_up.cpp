/*
 * Turns the stored profile into the car models the menu shows. runMenuStartUp drives the rest: on
 * a first run it writes the default keys, then the wheel and paint steps read names back from the
 * same store, so the writing has to come first. Model object names are built into the ownership
 * keys and resource paths, so renaming a model cuts it off from its stored paints and wheel sets.
 * A missing model or resource is logged and passed over, and the remaining cars are still handled.
 */
#include "profile/menu_car_set_up.h"

#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "profile/menu_car_wheels.h"
#include "profile/profile_keys.h"
#include "shared/car_names.h"

namespace lr::menucars {

namespace {

// One car's starting values in the order of the rows below: {25, 20, 15} gives car 0 speed 25,
// handling 20 and brakes 15.
struct FirstRunStats {
  int speed, handling, brakes;
};
// First-run stats of the line-up, by car index.
constexpr FirstRunStats kFirstRunStats[profile::kLineUpSize] = {{25, 20, 15}, {30, 35, 20}, {55, 40, 40},
                                                                {50, 30, 35}, {70, 70, 65}, {85, 75, 80}};

// Gives null both for an index outside the array and for an empty handle, so callers need a single
// test. The negative check has to precede the cast, which would turn -1 into a huge index.
GameObject* modelAt(const std::vector<ObjectRef>& carModels, int carIndex) {
  if (carIndex < 0 || carIndex >= static_cast<int>(carModels.size())) return nullptr;
  return carModels[static_cast<std::size_t>(carIndex)].get();
}

}  // namespace

// Makes two passes of different length. The first follows the model array and needs each model's
// name; the second follows the fixed line-up and needs only the index. If model 3 is missing, car
// 3 therefore gets its stats and purchase flag but no wheel, upgrade or paint keys.
void setupAllCarsForTheFirstTime(Services& services, const std::vector<ObjectRef>& carModels) {
  SettingsStore& store = services.store();
  // Every key of the set-up lands in one write: a crash leaves no half-made profile.
  StoreBatch batch(store, "firstRunSetUp");
  store.setString(profile::kRatePopupDateTime, "");
  store.setInt(profile::kCanShowRatePopup, 1);
  store.setInt(profile::kCashDoubler, 0);
  for (std::string_view key : profile::kHighScoreKeys) store.setInt(key, 0);

  for (std::size_t i = 0; i < carModels.size(); ++i) {
    const int n = static_cast<int>(i);
    GameObject* model = carModels[i].get();
    if (!model) {
      services.log().warning("first-run set-up: car model " + std::to_string(n) +
                             " is missing; its keys are not written");
      continue;
    }
    const std::string& car = model->name();
    store.setString(profile::carKey(n, "Wheels"), profile::wheelSetName(car, profile::kFirstOwnedWheelSet));
    store.setInt(profile::carKey(n, "UpgradedSpeed"), 0);
    store.setInt(profile::carKey(n, "UpgradedHandling"), 0);
    store.setInt(profile::carKey(n, "UpgradedBrakes"), 0);
    store.setString(profile::colorKey(n), profile::paintValue(car, profile::kFirstPaint));
    for (std::string_view colour : kCarColourNames)
      store.setInt(profile::paintOwnedKey(car, colour), colour == profile::kFirstPaint ? 1 : 0);
    // k runs from 2 to 6: a model named "Classic" gets "Classic_WS_2" = 1 and "Classic_WS_3" to
    // "Classic_WS_6" = 0. No key is written for set 1.
    for (int k = profile::kFirstOwnedWheelSet; k <= profile::kWheelSetCount; ++k)
      store.setInt(profile::wheelSetName(car, k), k == profile::kFirstOwnedWheelSet ? 1 : 0);
  }

  for (int n = 0; n < profile::kLineUpSize; ++n) {
    // The Speed key stands for the whole group: where it exists, the car's purchase flag, handling
    // and brakes are left alone too. Otherwise car 0 starts purchased and the others do not.
    if (store.hasKey(profile::carKey(n, "Speed"))) continue;
    const FirstRunStats& s = kFirstRunStats[n];
    store.setInt(profile::purchasedKey(n), n == 0 ? 1 : 0);
    store.setInt(profile::carKey(n, "Speed"), s.speed);
    store.setInt(profile::carKey(n, "Handling"), s.handling);
    store.setInt(profile::carKey(n, "Brakes"), s.brakes);
  }

  // runMenuStartUp tests this key; without it every start would reset the upgrades, paints and
  // high scores.
  store.setInt(profile::kInitialCarsSetupComplete, 1);
}

// A missing model leaves `wheelSetName` untouched, but a failed load does not: by then it already
// holds the stored name.
ObjectRef setUpSelectedWheels(Services& services, const std::vector<ObjectRef>& carModels, int carIndex,
                              std::string& wheelSetName) {
  GameObject* model = modelAt(carModels, carIndex);
  if (!model) {
    services.log().warning("wheel set-up: there is no car model " + std::to_string(carIndex));
    return {};
  }
  wheelSetName = services.store().getString(profile::carKey(carIndex, "Wheels"), "");
  const std::string path = profile::menuWheelsPath(model->name(), wheelSetName);
  services.log().info(path);
  GameObject* original = services.scenes().loadTemplate(path);
  if (!original) {
    services.log().error("wheel set-up: no wheel set \"" + path + "\" for car " + std::to_string(carIndex) +
                         "; the car keeps the wheels it has");
    return {};
  }
  GameObject& copy = services.scenes().instantiate(*original);
  // Read before the re-parenting, so that the values written back below are those of the fresh
  // copy. The rotation is not carried over but reset to identity, which lines the set up with the
  // model.
  const Vec3 localPosition = copy.transform().localPosition();
  const Vec3 localScale = copy.transform().localScale();
  copy.transform().setParent(&model->transform(), false);
  copy.transform().setLocalPosition(localPosition);
  copy.transform().setLocalScale(localScale);
  copy.transform().setLocalRotation(Quat::identity());
  // The registry has kConfigurableCars slots; a model beyond them still gets its wheels, only
  // unregistered.
  if (ObjectRef* slot = menuCarWheels::slot(carIndex)) *slot = copy;
  return ObjectRef(copy);
}

// Searches exactly two levels down, so a "body" at another depth is not painted. The result is
// true once the material has loaded, even if no slot matched.
bool paintCarModel(Services& services, GameObject& model, std::string_view paint) {
  const std::string& car = model.name();
  const std::string path = profile::paintMaterialPath(car, paint);
  MaterialRef material = services.scenes().loadMaterial(path);
  if (!material) {
    services.log().warning("paint: no paint material \"" + path + "\"; car " + car + " keeps its colours");
    return false;
  }
  // The underscore closes the name: for car "Classic", a material "Classic_Red" matches and
  // "Classic2_Red" does not.
  const std::string slotName = car + "_";
  for (Transform* child : model.transform().children()) {
    for (Transform* grandchild : child->children()) {
      if (grandchild->gameObject().name() != "body") continue;
      auto* renderer = grandchild->gameObject().getComponent<Renderer>();
      if (!renderer) continue;
      // This vector is a local copy, so the changes reach the renderer only through setMaterials.
      // Slot order and count stay the same.
      std::vector<MaterialRef> materials = renderer->materials();
      for (MaterialRef& m : materials)
        if (m && m->name().find(slotName) != std::string::npos) m = material;
      renderer->setMaterials(std::move(materials));
    }
  }
  return true;
}

// An absent key reads as 0. The fallback 0 is not checked against the array, so the caller must
// still test for a model, and the stored value is not corrected.
int storedCarIndex(Services& services, const std::vector<ObjectRef>& carModels) {
  const int stored = services.store().getInt(profile::kSelectedCarIndex, 0);
  if (modelAt(carModels, stored)) return stored;
  services.log().warning("the stored selectedCarIndex " + std::to_string(stored) +
                         " has no car model; showing car 0");
  return 0;
}

void runMenuStartUp(Services& services, const std::vector<ObjectRef>& carModels, int& carIndex,
                    std::string& wheelSetName, ObjectRef& selectedCarWheels) {
  if (services.store().getInt(profile::kInitialCarsSetupComplete, 0) == 0)
    setupAllCarsForTheFirstTime(services, carModels);
  carIndex = storedCarIndex(services, carModels);
  for (int n = 0; n < profile::kLineUpSize; ++n) {
    selectedCarWheels = setUpSelectedWheels(services, carModels, n, wheelSetName);
  }
  GameObject* model = modelAt(carModels, carIndex);
  if (!model) return;  // no model at all: nothing to paint or show (already warned)
  paintCarModel(services, *model, services.store().getString(profile::colorKey(carIndex), ""));
  model->setActive(true);
}

}  // namespace lr::menucars
