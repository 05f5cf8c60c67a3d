// The six cars of the line-up in garage order: car index N is position N here. The name is the
// object name of the car's template and models, and names the resource folders of its paints
// ("CarColors/<name>Colors/") and wheel sets ("WheelSets/<name>/", "CarWheelsMenu/<name>/").
// The order suits the first-run stats of the profile: the cheapest car first, the supercar last.
#pragma once

#include <array>
#include <string_view>

namespace lr {

inline constexpr std::array<std::string_view, 6> kCarNames = {"Classic", "BMW",     "Mitsu",
                                                              "Truck",   "Mustang", "Lambo"};

// The nine paints, in the order the profile lists them.
inline constexpr std::array<std::string_view, 9> kCarColourNames = {
    "Red", "Yellow", "Purple", "Green", "Black", "White", "Orange", "Pink", "Blue"};

}  // namespace lr
