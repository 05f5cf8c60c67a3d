// The showroom turntable. When the garage asks for the next or previous car (goDown), the
// platform sinks while turning; once it is low the garage switches the car (showNextcar /
// showPreviouscar, which set ComeUp), and the platform rises again while turning back.
//
// Heights are world heights of the shipped showroom: the platform rests at about 14.26, sinks
// towards 10.15 and snaps to 10.2 once it has passed 11.1; the garage starts a browse only above
// 11 and switches only below 10.3.
#pragma once

#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class ShowroomPlatformRotate : public Component {
 public:
  static bool goDown;                 // the platform is sinking (set by the garage)
  static bool ComeUp;                 // the platform is rising (set by the garage's car switch)
  static std::string NextOrPrevious;  // "Next" or "Previous": the switch to ask for when low

  ObjectRef target;  // the object moved up and down: this object or one that carries it

  static constexpr float kSinkTowards = 10.15f;
  static constexpr float kSnapBelow = 11.1f;
  static constexpr float kSunkHeight = 10.2f;
  static constexpr float kSwitchBelow = 10.3f;
  static constexpr float kRiseTowards = 14.2603f;
  static constexpr float kRaisedAbove = 14.26f;
  static constexpr float kSunkHeading = 130;  // degrees
  static constexpr float kRaisedHeading = 4.8f;

  void onStart() override;
  void onPhysicsStep() override;

  static void reflect(Reflect<ShowroomPlatformRotate>& r);
};

}  // namespace lr
