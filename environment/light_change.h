// The indicator lamps of a traffic car: a left and a right lamp object. The traffic logic switches
// them through LightActivator (on/off) and LeftLane / RightLane (which side; both = hazard
// lights). While on, the lit lamps pulse in size and take the lit colour; while off, both lamps
// rest at their resting colour and size and are hidden (the left one stays visible in "MainMenu").
#pragma once

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class LightChange : public Component {
 public:
  bool LightActivator = false;
  bool LeftLane = false;
  bool RightLane = false;
  ObjectRef LightLeft;
  ObjectRef LightRight;

  // Per channel: the lit formula (true) or the resting formula (false) while on.
  bool Red_Activator = false;
  bool Green_Activator = false;
  bool Blue_Activator = false;
  // Lit channel bases, 0..255 scale.
  float BaseRed = 0;
  float BaseGreen = 0;
  float BaseBlue = 0;
  float OscilationFrequency = 0;  // radians per second of game clock
  // Pulse amplitudes, 0..255 scale (red never pulses).
  float RedOscilator = 0;
  float GreenOscilator = 0;
  float BlueOscilator = 0;
  // Resting channel values, 0..255 scale.
  float PrimitiveRed = 0;
  float PrimitiveGreen = 0;
  float PrimitiveBlue = 0;
  // The colour computed last, 0..1.
  float Red = 0;
  float Green = 0;
  float Blue = 0;
  float RedWave = 0;
  float GreenWave = 0;
  float BlueWave = 0;
  Vec3 OriginalScale{1, 1, 1};  // the lamps' resting size, from the left lamp at start-up
  float MultiplierPace = 0;     // a quarter of the lamps' total lit seconds; never reset

  void onStart() override;
  void onUpdate() override;

  static void reflect(Reflect<LightChange>& r);

 private:
  ObjectRef Target;   // the lamp animated while on
  ObjectRef Target2;  // the second lamp of the hazard lights; kept once set
  bool inMainMenu() const;
  void paint(const ObjectRef& lamp) const;
};

}  // namespace lr
