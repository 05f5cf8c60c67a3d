// The road tile recycler: the road is a chain of equal tiles laid along the forward axis. Every
// 0.05 s of game time each tile is checked against the followed object: a tile whose start lies
// more than two tile lengths behind is hidden, and once the object is (TerrainTiles -
// CameraMultiplier) tile lengths past a tile's start the tile jumps one chain length ahead.
// Each tile's visible part is its first child.
#pragma once

#include <vector>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

class Visibility : public Component {
 public:
  std::vector<ObjectRef> LevelF;  // the road tiles, in chain order
  ObjectRef target;               // the followed object (the player car or its camera)
  float TerrainSize = 0;          // length of one tile, units
  float TerrainTiles = 0;         // number of tiles in the chain
  float CameraMultiplier = 1;
  Vec3 Recalculate{};  // the new position of the tile moved last
  bool TerrainMoved = false;

  void onStart() override;
  // One check of every tile; scheduled every 0.05 s from the first activation on.
  void LoadLevelComponent2();

  static void reflect(Reflect<Visibility>& r);
};

}  // namespace lr
