// The game's one source of random numbers. Every draw of the game (traffic lanes, templates,
// lane-change dice, horn chances, sound pitches) comes from this seeded generator, so a run with
// the same seed and the same input is the same run. The engine seeds it from --seed at start-up.
#pragma once

#include <array>
#include <cstdint>

namespace lr {

class Random {
 public:
  // Reseeds the shared generator.
  static void seed(std::uint64_t seed);
  // A whole number from a to b, both included, each with equal chance. If b < a the ends swap.
  static int range(int a, int b);
  // A float from a to b, both ends included.
  static float rangeFloat(float a, float b);
  // A float in [0, 1).
  static double unit();

  // The generator's whole state: a replay starts a level from the state its run started from.
  using State = std::array<std::uint64_t, 4>;
  static State state();
  static void setState(const State& state);

 private:
  static std::uint64_t next();
};

}  // namespace lr
