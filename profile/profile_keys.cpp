/*
 * Builds keys and paths by plain joining, without checking the index or name. A stored paint value
 * already contains the car name, so paintMaterialPath takes it whole: "Classic" and "Classic_Red"
 * give "CarColors/ClassicColors/Classic_Red".
 */
#include "profile/profile_keys.h"

#include "shared/car_names.h"

namespace lr::profile {

std::string carKey(int carIndex, std::string_view suffix) {
  return "car" + std::to_string(carIndex) + std::string(suffix);
}

std::string purchasedKey(int carIndex) { return "iscar" + std::to_string(carIndex) + "Purchased"; }

std::string colorKey(int carIndex) { return "Car" + std::to_string(carIndex) + "Color"; }

std::string paintValue(std::string_view car, std::string_view colour) {
  return std::string(car) + "_" + std::string(colour);
}

std::string paintOwnedKey(std::string_view car, std::string_view colour) {
  return std::string(car) + "Colors/" + paintValue(car, colour);
}

std::string wheelSetName(std::string_view car, int k) {
  return std::string(car) + "_WS_" + std::to_string(k);
}

std::string paintMaterialPath(std::string_view car, std::string_view paint) {
  return "CarColors/" + std::string(car) + "Colors/" + std::string(paint);
}

std::string menuWheelsPath(std::string_view car, std::string_view wheelSet) {
  return "CarWheelsMenu/" + std::string(car) + "/" + std::string(wheelSet);
}

// The size test comes first so that paint[car.size()] is in range and a colour remains: "Classic_"
// has 8 characters, not more than 7 + 1, and gives an empty result.
std::string_view colourOfPaint(std::string_view car, std::string_view paint) {
  if (paint.size() <= car.size() + 1 || paint.substr(0, car.size()) != car || paint[car.size()] != '_')
    return {};
  const std::string_view colour = paint.substr(car.size() + 1);
  // Returning `known` makes the view refer to the name table, not to the caller's paint string.
  for (std::string_view known : kCarColourNames)
    if (colour == known) return known;
  return {};
}

}  // namespace lr::profile
