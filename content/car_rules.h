// The resource families of the player cars, made by rule rather than by files:
//   "CarColors/<car>Colors/<car>_<Colour>"  the nine glossy paints of every car
//   "WheelSets/<car>/<car>_WS_<k>"          the wheel sets fitted in a run (set 1 is the one used)
//   "CarWheelsMenu/<car>/<car>_WS_<k>"      the same six looks for the menu and garage models
// <car> is one of kCarNames (shared/car_names.h), k is 1 to 6. Any other path is not theirs.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace lr {

// Adds the rule to ResourceRules::global(); called once by registerContentRules.
void registerCarRules();

// The rule itself: the document for a path of the families above, nullopt for any other path.
std::optional<nlohmann::json> carResourceDocument(std::string_view path);

}  // namespace lr
