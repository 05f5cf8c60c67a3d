#include "environment/dir_rot.h"

#include <cmath>
#include <cstdint>

#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

namespace {

// One frame's swing, which depends on the clock, Speed and Degrees alone. A level's flags swing
// alike (one Speed and one Degrees for all of them), so the sine and the heading are worked out
// once a frame and the other flags take them from here. The values are compared by their bits, so
// a hit gives exactly what working it out again would.
struct Swing {
  std::uint64_t clockBits = 0;
  std::uint32_t speedBits = 0;
  std::uint32_t degreesBits = 0;
  bool known = false;
  float timeS = 0;
  Quat rotation{};
};

// A few kinds of swing share a frame at most (one per level today); any other takes the place of
// the oldest. Per thread, so that worlds on different threads never share one.
constexpr int kSwingsKept = 4;
thread_local Swing swings[kSwingsKept];
thread_local int nextSwing = 0;
thread_local int lastSwing = 0;  // the one the flag before took, the first looked at

}  // namespace

void DirRot::onUpdate() {
  Initial = Vec3{0, 0, 0};
  Final = Vec3{0, Degrees, 0};
  const double clock = services().time().time();
  const std::uint64_t clockBits = BitsOf(clock);
  const std::uint32_t speedBits = BitsOf(Speed), degreesBits = BitsOf(Degrees);
  const auto holds = [&](const Swing& s) {
    return s.known && s.clockBits == clockBits && s.speedBits == speedBits && s.degreesBits == degreesBits;
  };
  const Swing* swing = holds(swings[lastSwing]) ? &swings[lastSwing] : nullptr;
  for (int i = 0; !swing && i < kSwingsKept; ++i)
    if (holds(swings[i])) {
      swing = &swings[i];
      lastSwing = i;
    }
  if (!swing) {
    lastSwing = nextSwing;
    Swing& s = swings[nextSwing];
    nextSwing = (nextSwing + 1) % kSwingsKept;
    s.timeS = static_cast<float>((std::sin(clock * Speed * kPi * 2) + 1) * 0.5);
    s.rotation = Quat::fromEuler(Initial + (Final - Initial) * s.timeS);
    s.clockBits = clockBits;
    s.speedBits = speedBits;
    s.degreesBits = degreesBits;
    s.known = true;
    swing = &s;
  }
  TimeS = swing->timeS;
  transform().setRotation(swing->rotation);
}

void DirRot::reflect(Reflect<DirRot>& r) {
  r.field("Degrees", &DirRot::Degrees).field("Speed", &DirRot::Speed);
}

}  // namespace lr
