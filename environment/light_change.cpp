/*
 * Each update turns the lane flags into a choice of lamps, then either puts both lamps back to
 * rest or animates the chosen ones. onStart copies the left lamp's size into OriginalScale, which
 * is both the resting size and the lower bound of the pulse, so it must run before the first
 * update. onUpdate leaves its colour in Red, Green and Blue, and paint carries that to a lamp's
 * material. Target and Target2 keep the choice of lamps between frames.
 */
#include "environment/light_change.h"

#include <cmath>

#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/time.h"

namespace lr {

namespace {
constexpr float kLitOffset = 60;      // added to a lit channel's base, 0..255 scale
constexpr float kRestingOffset = 50;  // taken from a resting channel's value, 0..255 scale
}  // namespace

bool LightChange::inMainMenu() const { return services().scenes().activeSceneName() == "MainMenu"; }

// Skips a lamp that is unset or has no renderer or material, so callers need not check first.
void LightChange::paint(const ObjectRef& lamp) const {
  if (!lamp) return;
  if (auto* renderer = lamp->getComponent<Renderer>())
    if (Material* m = renderer->material()) m->setColor({Red, Green, Blue, 1});
}

void LightChange::onStart() {
  if (LightLeft) {
    OriginalScale = LightLeft->transform().localScale();
    if (!inMainMenu()) LightLeft->setActive(false);
  }
  if (LightRight) LightRight->setActive(false);
}

void LightChange::onUpdate() {
  // Target outlives the lane flags: if they drop while LightActivator stays on, the last chosen
  // lamp goes on pulsing.
  if (LeftLane && LightLeft) {
    LightLeft->setActive(true);
    Target = LightLeft;
  }
  if (RightLane && LightRight) {
    Target = LightRight;
    LightRight->setActive(true);
  }
  // With both flags set the blocks above leave Target on the right lamp; this makes the left one
  // lead and the right one follow.
  if (LeftLane && RightLane) {
    Target = LightLeft;
    Target2 = LightRight;
  }

  if (!LightActivator) {
    // A resting value of 200 gives (200 - 50) / 255, about 0.59.
    Red = (PrimitiveRed - kRestingOffset) / 255;
    Green = (PrimitiveGreen - kRestingOffset) / 255;
    Blue = (PrimitiveBlue - kRestingOffset) / 255;
    paint(LightLeft);
    paint(LightRight);
    if (LightLeft) LightLeft->transform().setLocalScale(OriginalScale);
    if (LightRight) LightRight->transform().setLocalScale(OriginalScale);
    if (LightLeft && !inMainMenu()) LightLeft->setActive(false);
    if (LightRight) LightRight->setActive(false);
    return;
  }
  if (!Target) return;

  const double clock = services().time().time();
  const float wave = static_cast<float>(std::sin(clock * OscilationFrequency));
  if (Red_Activator) {
    RedOscilator = 0;  // the red channel never pulses
    RedWave = wave * RedOscilator / 255;
    Red = (BaseRed + kLitOffset) / 255 + RedWave;
  } else {
    Red = (PrimitiveRed - kRestingOffset) / 255;
  }
  if (Green_Activator) {
    GreenWave = wave * GreenOscilator / 255;
    // With BaseGreen 100 and GreenOscilator 30 the channel swings around 160 / 255, between about
    // 0.51 and 0.75.
    Green = (BaseGreen + kLitOffset) / 255 + GreenWave;
  } else {
    Green = (PrimitiveGreen - kRestingOffset) / 255;
  }
  if (Blue_Activator) {
    BlueWave = wave * BlueOscilator / 255;
    Blue = (BaseBlue + kLitOffset) / 255 + BlueWave;
  } else {
    Blue = (PrimitiveBlue - kRestingOffset) / 255;
  }

  const float pulse = wave / 100;
  MultiplierPace += services().time().deltaTime() * 0.25f;
  // The upper size limit shrinks with lit time: after 2 lit seconds MultiplierPace is 0.5 and the
  // limit 2.25 times the resting size.
  const float limit = Lerp(3.0f, 1.5f, MultiplierPace);
  const Vec3 current = Target->transform().localScale();
  const Vec3 size{Clamp(current.x + pulse, OriginalScale.x, limit * OriginalScale.x),
                  Clamp(current.y + pulse, OriginalScale.y, limit * OriginalScale.y),
                  Clamp(current.z + pulse, OriginalScale.z, limit * OriginalScale.z)};
  Target->transform().setLocalScale(size);
  paint(Target);
  // The second lamp takes the size computed from the first, which keeps the pair in step.
  if (Target2) {
    Target2->transform().setLocalScale(size);
    paint(Target2);
  }
}

void LightChange::reflect(Reflect<LightChange>& r) {
  r.field("LightActivator", &LightChange::LightActivator)
      .field("LeftLane", &LightChange::LeftLane)
      .field("RightLane", &LightChange::RightLane)
      .field("LightLeft", &LightChange::LightLeft)
      .field("LightRight", &LightChange::LightRight)
      .field("Red_Activator", &LightChange::Red_Activator)
      .field("Green_Activator", &LightChange::Green_Activator)
      .field("Blue_Activator", &LightChange::Blue_Activator)
      .field("BaseRed", &LightChange::BaseRed)
      .field("BaseGreen", &LightChange::BaseGreen)
      .field("BaseBlue", &LightChange::BaseBlue)
      .field("OscilationFrequency", &LightChange::OscilationFrequency)
      .field("RedOscilator", &LightChange::RedOscilator)
      .field("GreenOscilator", &LightChange::GreenOscilator)
      .field("BlueOscilator", &LightChange::BlueOscilator)
      .field("PrimitiveRed", &LightChange::PrimitiveRed)
      .field("PrimitiveGreen", &LightChange::PrimitiveGreen)
      .field("PrimitiveBlue", &LightChange::PrimitiveBlue)
      .field("OriginalScale", &LightChange::OriginalScale);
}

}  // namespace lr
