// Kinematic physics over the scene's RigidBody and BoxCollider components (see platform/physics.h).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics.h"

namespace lr {

class World;

namespace physics_detail {
// A collider's box in world space: centre, unit axes and half extents along them.
struct Obb {
  Vec3 center;
  Vec3 axis[3];
  float half[3];
};
}  // namespace physics_detail

class PhysicsWorld final : public Physics {
 public:
  explicit PhysicsWorld(World& world) : world_(world) {}
  // One fixed step of `dt` seconds: moves every body by its velocity on its free axes, then reports
  // each new overlap once to both objects (onContact, or onTriggerEnter when either collider is a
  // trigger). Pairs that stop overlapping are forgotten, so touching again is a new contact.
  void step(float dt);
  // Forgets every remembered overlap (scene load).
  void clear();
  std::optional<RaycastHit> raycastFromCamera(const Camera& camera, Vec2 screenPoint,
                                              float maxDistance) override;
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) override;

  // The world-space corners test used by contacts and ray casts: does the collider's oriented box
  // overlap the other's?
  static bool overlaps(const BoxCollider& a, const BoxCollider& b);

 private:
  // A collider taking part in this step: its body (nullptr: static scenery), its box and the
  // box's reach along z.
  struct Entry {
    BoxCollider* collider;
    RigidBody* body;
    physics_detail::Obb box;
    float low, high;
  };
  struct Contact {
    Ref<BoxCollider> a, b;
    bool trigger;
  };
  // Brings the list of taking-part colliders up to date with the scene.
  void refreshColliders();

  World& world_;
  std::uint64_t epoch_ = 0;  // the scene index's epoch that entries_ reflects
  std::vector<Entry> entries_;
  // Scratch lists of a step, kept between steps so that a step allocates nothing.
  std::vector<std::uint32_t> order_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
  std::vector<std::pair<const BoxCollider*, const BoxCollider*>> before_;
  std::vector<Contact> fresh_;
  // Pairs that overlapped after the last step. Held through handles, not addresses: a collider
  // destroyed and another allocated at the same address must not inherit its contacts.
  std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> touching_;
};

}  // namespace lr
