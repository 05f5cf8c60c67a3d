// Kinematic physics over the scene's RigidBody and BoxCollider components (see platform/physics.h).
#pragma once

#include <utility>
#include <vector>

#include "platform/physics.h"

namespace lr {

class World;

class PhysicsWorld final : public Physics {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  // One fixed step of `dt` seconds: moves every body by its velocity on its free axes, then reports
  // each new overlap once to both objects (onContact, or onTriggerEnter when either collider is a
  // trigger). Pairs that stop overlapping are forgotten, so touching again is a new contact.
  void step(float dt);
  // Forgets every remembered overlap (scene load).
  void clear();
  std::optional<RaycastHit> raycastFromCamera(const Camera& camera, Vec2 screenPoint, float maxDistance) override;
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) override;

  // The world-space corners test used by contacts and ray casts: does the collider's oriented box
  // overlap the other's?
  static bool overlaps(const BoxCollider& a, const BoxCollider& b);

 private:
  World& world_;
  // Pairs that overlapped after the last step. Held through handles, not addresses: a collider
  // destroyed and another allocated at the same address must not inherit its contacts.
  std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> touching_;
};

}  // namespace lr
