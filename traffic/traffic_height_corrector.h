// Lifts or lowers a traffic car once, in its first frame, to the level's traffic height plus a
// per-level offset of its template (the spawner places every car at the same height). When several
// rows name the active level, the last one wins; a row without a level name matches nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
class FieldSource;
class GamePlayController;

// One row of a template's height table.
struct CarCustomOffset {
  std::string World;     // scene name of a level, e.g. "Desert2"
  float carOffsetY = 0;  // added to trafficCarY on that level, units
};
// Reads a row written as {"World": "City", "carOffsetY": 0.2}.
void readField(FieldSource& s, CarCustomOffset& v);

class TrafficHeightCorrector : public Component {
 public:
  Ref<GamePlayController> gamePlayController;  // found on "GameController" at set-up
  std::vector<CarCustomOffset> CustomY;        // the height table
  bool executed = false;                       // the correction has been applied

  void onStart() override;
  void onUpdate() override;

  static void reflect(Reflect<TrafficHeightCorrector>& r);
};

}  // namespace lr
