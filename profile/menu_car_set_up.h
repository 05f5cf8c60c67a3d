// What both menu controllers (VornMenuController, the panel form, and MainMenu, the 3D form) do
// with the car models when the menu starts: the profile's first-run set-up, fitting every car's
// stored wheel set, painting the chosen car and showing it. One implementation, two callers; each
// controller passes its own model array and working values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace lr {

class Services;
class SettingsStore;

namespace menucars {

// Writes the first-run profile: rate-prompt and cash-doubler keys, the four high scores, for every
// model (however many) its wheel set, upgrade counters, paint and paint / wheel-set ownership, then
// for cars 0..5 whose "car" + N + "Speed" is absent their purchase flag and stats, and last
// "InitialCarsSetupComplete" = 1. Models that are missing from the array are reported and skipped.
void setupAllCarsForTheFirstTime(Services& services, const std::vector<ObjectRef>& carModels);

// Attaches the stored wheel set ("car" + N + "Wheels") to model N and records it in the wheel
// registry. `wheelSetName` receives the stored name. Returns the attached copy, or an empty
// handle when the set cannot be loaded (an error names the resource; the registry slot keeps what
// it held) or the model does not exist (a warning).
ObjectRef setUpSelectedWheels(Services& services, const std::vector<ObjectRef>& carModels, int carIndex,
                              std::string& wheelSetName);

// Puts the paint `paint` ("Classic_Red") on a car model: on every "body" grandchild of the model,
// each renderer slot whose material name contains the car name + "_" gets the paint's material.
// A paint that names no material leaves the slots as they are (so the car can still be repainted
// later) and returns false with a warning naming the resource.
bool paintCarModel(Services& services, GameObject& model, std::string_view paint);

// The stored "selectedCarIndex" when a model exists there; otherwise car 0 with a warning.
int storedCarIndex(Services& services, const std::vector<ObjectRef>& carModels);

// Steps 2 to 7 of a menu controller's start-up: the first-run set-up when
// "InitialCarsSetupComplete" reads 0, carIndex from the profile, the wheels of cars 0..5, the
// stored paint on the chosen car, and the chosen car shown.
void runMenuStartUp(Services& services, const std::vector<ObjectRef>& carModels, int& carIndex,
                    std::string& wheelSetName, ObjectRef& selectedCarWheels);

}  // namespace menucars
}  // namespace lr
