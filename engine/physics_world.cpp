#include "engine/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/internal.h"
#include "engine/scene_index.h"
#include "engine/world.h"
#include "platform/render.h"

namespace lr {

// ---- RigidBody: the body's placement is its object's ----

Vec3 RigidBody::position() const { return transform().position(); }
void RigidBody::setPosition(Vec3 p) { transform().setPosition(p); }
Quat RigidBody::rotation() const { return transform().rotation(); }
void RigidBody::setRotation(Quat q) { transform().setRotation(q); }

namespace {

using physics_detail::Obb;

Obb worldBox(const BoxCollider& collider) {
  const Transform& t = collider.gameObject().transform();
  const Quat q = t.rotation();
  const Vec3 s = t.lossyScale();
  Obb box;
  box.center = t.transformPoint(collider.center);
  box.axis[0] = q.rotate(Vec3::right());
  box.axis[1] = q.rotate(Vec3::up());
  box.axis[2] = q.rotate(Vec3::forward());
  box.half[0] = std::fabs(collider.size.x * s.x) * 0.5f;
  box.half[1] = std::fabs(collider.size.y * s.y) * 0.5f;
  box.half[2] = std::fabs(collider.size.z * s.z) * 0.5f;
  return box;
}

float boundingRadius(const Obb& b) {
  return std::sqrt(b.half[0] * b.half[0] + b.half[1] * b.half[1] + b.half[2] * b.half[2]);
}

// Separating-axis test of two oriented boxes: the 3 face axes of each and the 9 edge-pair cross
// products. Boxes that only touch count as overlapping. The small epsilon keeps the cross-product
// axes of nearly parallel edges from producing false separations.
bool boxesOverlap(const Obb& a, const Obb& b) {
  const Vec3 d = b.center - a.center;
  const float reach = boundingRadius(a) + boundingRadius(b);
  if (d.dot(d) > reach * reach) return false;

  constexpr float kEpsilon = 1e-6f;
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = a.axis[i].dot(b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
    }
  const float t[3] = {d.dot(a.axis[0]), d.dot(a.axis[1]), d.dot(a.axis[2])};

  for (int i = 0; i < 3; ++i) {
    const float ra = a.half[i];
    const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
    const float rb = b.half[j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + rb) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
      const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
      const float tij = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tij) > ra + rb) return false;
    }
  }
  return true;
}

// Distance along a unit ray to where it enters the box; nothing when it misses or starts inside
// (a ray cast from inside a collider does not report that collider).
std::optional<float> rayEntersBox(const Obb& box, Vec3 origin, Vec3 direction) {
  const Vec3 rel = origin - box.center;
  float enter = -std::numeric_limits<float>::infinity();
  float leave = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float p = rel.dot(box.axis[i]);
    const float v = direction.dot(box.axis[i]);
    const float e = box.half[i];
    if (std::fabs(v) < 1e-12f) {
      if (p < -e || p > e) return std::nullopt;
      continue;
    }
    float t1 = (-e - p) / v, t2 = (e - p) / v;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    if (enter > leave) return std::nullopt;
  }
  if (leave < 0 || enter < 0) return std::nullopt;
  return enter;
}

// The body a collider belongs to: a rigid body on its object or the nearest one above it.
RigidBody* bodyOf(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (auto* body = t->gameObject().getComponent<RigidBody>(); body && body->enabled()) return body;
  return nullptr;
}

// A box's reach along the world's z axis (the road's driving axis), widened a little so that
// rounding can never drop a pair that the exact test would find touching.
void zReach(const Obb& b, float& low, float& high) {
  const float reach = std::fabs(b.axis[0].z) * b.half[0] + std::fabs(b.axis[1].z) * b.half[1] +
                      std::fabs(b.axis[2].z) * b.half[2];
  const float pad = 1e-3f + 1e-5f * (std::fabs(b.center.z) + reach);
  low = b.center.z - reach - pad;
  high = b.center.z + reach + pad;
}

using PairKey = std::pair<const BoxCollider*, const BoxCollider*>;
PairKey keyOf(const BoxCollider* a, const BoxCollider* b) {
  return std::less<const BoxCollider*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

// Reports one side of a contact to the components of the collider's object and, when the body
// sits on an object above it, to that object's components as well.
void report(BoxCollider& self, BoxCollider& other, bool trigger) {
  RigidBody* selfBody = bodyOf(self.gameObject());
  RigidBody* otherBody = bodyOf(other.gameObject());
  Collision collision;
  collision.gameObject = &other.gameObject();
  collision.collider = &other;
  collision.tag = other.gameObject().tag();
  collision.relativeVelocity =
      (selfBody ? selfBody->velocity() : Vec3{}) - (otherBody ? otherBody->velocity() : Vec3{});

  std::vector<Ref<Component>> receivers;
  auto collect = [&](GameObject& o) {
    for (const auto& c : o.components()) receivers.emplace_back(c.get());
  };
  collect(self.gameObject());
  if (selfBody && &selfBody->gameObject() != &self.gameObject()) collect(selfBody->gameObject());
  for (auto& c : receivers) {
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    if (trigger)
      c->onTriggerEnter(collision);
    else
      c->onContact(collision);
  }
}

}  // namespace

bool PhysicsWorld::overlaps(const BoxCollider& a, const BoxCollider& b) {
  return boxesOverlap(worldBox(a), worldBox(b));
}

void PhysicsWorld::clear() {
  touching_.clear();
  entries_.clear();
  epoch_ = 0;
}

void PhysicsWorld::refreshColliders() {
  // Which colliders take part and the body of each change only when the scene's lists, an
  // object's activity, a component's enabled flag or a parent do; the index's epoch says when.
  const SceneIndex& index = world_.sceneIndex();
  if (index.epoch() == epoch_) return;
  epoch_ = index.epoch();
  entries_.clear();
  for (BoxCollider* c : index.colliders())
    if (c->enabled() && c->gameObject().activeInHierarchy())
      entries_.push_back({c, bodyOf(c->gameObject()), {}, 0, 0});
}

void PhysicsWorld::step(float dt) {
  const SceneIndex& index = world_.sceneIndex();
  // 1. Bodies move by their velocity on every axis that is not frozen (in the scene's order: a
  // body below another moves after it).
  for (RigidBody* body : index.bodies()) {
    if (!body->enabled() || !body->gameObject().activeInHierarchy()) continue;
    const Vec3 v = body->velocity();
    const unsigned frozen = body->constraints();
    const Vec3 delta{(frozen & FreezePositionX) ? 0.0f : v.x * dt,
                     (frozen & FreezePositionY) ? 0.0f : v.y * dt,
                     (frozen & FreezePositionZ) ? 0.0f : v.z * dt};
    if (delta == Vec3{}) continue;
    Transform& t = body->transform();
    t.setPosition(t.position() + delta);
  }

  // 2. Overlaps now, compared with those after the previous step.
  before_.clear();
  for (auto& [a, b] : touching_)
    if (a && b) before_.push_back(keyOf(a.get(), b.get()));
  std::sort(before_.begin(), before_.end());

  refreshColliders();
  const std::size_t n = entries_.size();
  for (Entry& e : entries_) {
    e.box = worldBox(*e.collider);
    zReach(e.box, e.low, e.high);
  }
  // Sort and sweep along z: only boxes whose reaches along the road overlap are compared.
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return entries_[a].low < entries_[b].low || (entries_[a].low == entries_[b].low && a < b);
  });
  pairs_.clear();
  for (std::size_t oi = 0; oi < n; ++oi) {
    const std::uint32_t i = order_[oi];
    const Entry& a = entries_[i];
    for (std::size_t oj = oi + 1; oj < n && entries_[order_[oj]].low <= a.high; ++oj) {
      const std::uint32_t j = order_[oj];
      const Entry& b = entries_[j];
      // Static scenery does not collide with itself, and a body's own colliders never meet.
      if (!a.body && !b.body) continue;
      if (a.body == b.body) continue;
      if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
      if (!boxesOverlap(a.box, b.box)) continue;
      pairs_.push_back(i < j ? std::pair{i, j} : std::pair{j, i});
    }
  }
  // In the scene's order of the pairs' first, then second collider, as a walk over all pairs would.
  std::sort(pairs_.begin(), pairs_.end());

  std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> now;
  now.reserve(pairs_.size());
  fresh_.clear();
  for (const auto& [i, j] : pairs_) {
    BoxCollider* a = entries_[i].collider;
    BoxCollider* b = entries_[j].collider;
    now.emplace_back(a, b);
    if (!std::binary_search(before_.begin(), before_.end(), keyOf(a, b)))
      fresh_.push_back({a, b, a->isTrigger || b->isTrigger});
  }
  touching_ = std::move(now);

  // 3. Each new contact goes to both sides, the earlier object first. Handlers may move, hide or
  // destroy objects; a side whose collider is gone by its turn is skipped.
  const std::vector<Contact> fresh = std::move(fresh_);
  fresh_.clear();
  for (auto& contact : fresh) {
    if (contact.a && contact.b) report(*contact.a, *contact.b, contact.trigger);
    if (contact.a && contact.b) report(*contact.b, *contact.a, contact.trigger);
  }
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance) {
  const Vec3 dir = direction.normalized();
  if (dir == Vec3{} || !(maxDistance >= 0)) return std::nullopt;
  std::optional<RaycastHit> best;
  refreshColliders();
  for (const Entry& entry : entries_) {
    auto distance = rayEntersBox(worldBox(*entry.collider), origin, dir);
    if (!distance || *distance > maxDistance) continue;
    if (best && *distance >= best->distance) continue;
    best = RaycastHit{&entry.collider->gameObject(), entry.collider, origin + dir * *distance, *distance};
  }
  return best;
}

std::optional<RaycastHit> PhysicsWorld::raycastFromCamera(const Camera& camera, Vec2 screenPoint,
                                                          float maxDistance) {
  const Input& input = world_.inputState();
  Vec3 origin, direction;
  camera.screenPointToRay(screenPoint,
                          {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())},
                          input.safeArea(), origin, direction);
  return raycast(origin, direction, maxDistance);
}

}  // namespace lr
