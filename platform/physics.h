// Kinematic rigid bodies, box colliders, contacts, triggers and ray casts.
//
// Physics is simple on purpose: a body moves by its velocity on every axis that is not frozen, and
// nothing is pushed apart. After each physics step every pair of overlapping colliders (at least
// one of them on an object with a rigid body) that did not overlap after the previous step is a
// new contact, reported once to both objects (onContact), or a trigger entry (onTriggerEnter) when
// either collider is a trigger. It is deterministic: same inputs, same results, bit for bit.
#pragma once

#include <optional>
#include <string>

#include "core/math.h"
#include "platform/object.h"

namespace lr {

class Camera;
class BoxCollider;
template <class T>
class Reflect;

// Frozen axes of a rigid body; combine with |.
enum Freeze : unsigned {
  FreezeNone = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

struct RigidBodyDef {
  unsigned constraints = FreezeNone;
  Vec3 velocity{};
};

class RigidBody final : public Component {
 public:
  // Velocity in units per second.
  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v) { velocity_ = v; }
  unsigned constraints() const { return constraints_; }
  void setConstraints(unsigned freeze) { constraints_ = freeze; }
  // The body's placement is its object's world placement.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);

  static void reflect(Reflect<RigidBody>& r);

 private:
  Vec3 velocity_{};
  unsigned constraints_ = FreezeNone;
};

// An oriented box in the object's own axes, scaled with the object.
class BoxCollider final : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};
  bool isTrigger = false;

  static void reflect(Reflect<BoxCollider>& r);
};

// What a contact or trigger entry reports about the other side.
struct Collision {
  GameObject* gameObject = nullptr;  // the other object (the one carrying the other collider)
  BoxCollider* collider = nullptr;   // the other collider
  std::string tag;                   // the other collider's object's tag
  Vec3 relativeVelocity{};
};

struct RaycastHit {
  GameObject* gameObject = nullptr;  // the object of the hit collider
  BoxCollider* collider = nullptr;
  Vec3 point{};
  float distance = 0;
};

class Physics {
 public:
  virtual ~Physics() = default;
  // A ray from the camera through a screen point (pixels, origin bottom left), at most
  // maxDistance long; the nearest active collider it meets. Triggers are hit too.
  virtual std::optional<RaycastHit> raycastFromCamera(const Camera& camera, Vec2 screenPoint,
                                                      float maxDistance) = 0;
  virtual std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) = 0;
};

}  // namespace lr
