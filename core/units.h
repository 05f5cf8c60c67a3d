// The game's units. Speeds are the player car's actualSpeed; the speedometer shows ten times that.
// Distances are world units along the forward axis; 1000 units are shown as one kilometre.
#pragma once

namespace lr {

constexpr float kSpeedometerFactor = 10.0f;    // shown speed = actualSpeed * 10
constexpr double kUnitsPerKilometre = 1000.0;  // world units per km on the distance counter

}  // namespace lr
