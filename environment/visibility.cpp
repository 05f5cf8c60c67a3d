/*
 * A repeating check compares the target's z with each tile's z and shows, hides or moves the tile.
 * onStart schedules the check by name, so its string must match the one registered in reflect.
 */
#include "environment/visibility.h"

#include "platform/reflect.h"

namespace lr {

namespace {
constexpr float kCheckIntervalSeconds = 0.05f;

void showFirstChild(GameObject& tile, bool show) {
  if (tile.transform().childCount() > 0) tile.transform().child(0)->gameObject().setActive(show);
}
}  // namespace

void Visibility::onStart() { invokeRepeating("LoadLevelComponent2", 0, kCheckIntervalSeconds); }

void Visibility::LoadLevelComponent2() {
  if (!target) return;
  const float T = target->transform().position().z;
  for (const ObjectRef& tileRef : LevelF) {
    if (!tileRef) continue;
    GameObject& tile = *tileRef;
    const Vec3 position = tile.transform().position();
    const float Z = position.z;
    // With TerrainSize 100, CameraMultiplier 1 and 5 tiles, a tile at z 0 shows while the target
    // is below 200 and jumps to z 500 once it passes 400.
    if (T < Z + 2 * TerrainSize * CameraMultiplier) {
      showFirstChild(tile, true);
      continue;
    }
    if (T > Z + TerrainSize * (TerrainTiles - CameraMultiplier)) {
      Recalculate = position + Vec3{0, 0, TerrainSize * TerrainTiles};
      TerrainMoved = true;
      showFirstChild(tile, false);
      tile.transform().setPosition(Recalculate);
    }
    // A tile that has just jumped also stays hidden until the next check judges it at its new
    // place.
    showFirstChild(tile, false);
  }
}

void Visibility::reflect(Reflect<Visibility>& r) {
  r.field("LevelF", &Visibility::LevelF)
      .field("target", &Visibility::target)
      .field("TerrainSize", &Visibility::TerrainSize)
      .field("TerrainTiles", &Visibility::TerrainTiles)
      .field("CameraMultiplier", &Visibility::CameraMultiplier);
  r.method("LoadLevelComponent2", &Visibility::LoadLevelComponent2);
}

}  // namespace lr
