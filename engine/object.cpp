/*
 * Implements the scene's object tree: transforms that work out world placement lazily, components
 * that are called by method name, and game objects that own both. A placement change is announced
 * through moved(), and recompute() later derives world values from the parent's, settling the
 * parent first. Changes to activity, tags, parents and enabled flags are passed on to the World
 * only when the object's state allows it. Whether an object is active in the hierarchy is cached
 * against a shared epoch.
 */
#include <algorithm>
#include <utility>

#include "engine/internal.h"
#include "engine/world.h"
#include "platform/events.h"
#include "platform/reflect.h"

namespace lr {

// The cast is unchecked: the object's services must be a World.
World& worldOf(const GameObject& object) { return static_cast<World&>(object.services()); }

// ---- Transform ----

void Transform::markStale() {
  // A child already stale is skipped with its whole subtree. That relies on everything below a
  // stale transform being stale too, which recompute keeps true by settling the parent before
  // clearing its own flag.
  stale_ = true;
  for (Transform* c : children_)
    if (!c->stale_) c->markStale();
}

// The same sums, in the same order, as working each value out from the parent's every time, so
// a cached placement is bit for bit the one computed afresh.
void Transform::recompute() const {
  settleRotation();
  if (parent_) {
    parent_->settle();
    worldScale_ = parent_->worldScale_.scaled(localScale_);
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // Scale, then rotate, then shift: under an unrotated parent at x = 10 with scale 2, a local x
    // of 1 lands at 12.
    worldPosition_ =
        parent_->worldRotation_.rotate(localPosition_.scaled(parent_->worldScale_)) + parent_->worldPosition_;
  } else {
    worldScale_ = localScale_;
    worldRotation_ = localRotation_;
    worldPosition_ = localPosition_;
  }
  stale_ = false;
}

void Transform::setRotation(Quat q) {
  // The sums of (parent ? parent's rotation.inverse() * q : q).normalized(), done when read.
  pendingUnderParent_ = parent_ != nullptr;
  // The parent's rotation is captured now, because the parent may turn or be replaced before the
  // value is read, and the request was made against today's.
  if (parent_) pendingParentRotation_ = parent_->rotation();
  pendingRotation_ = q;
  rotationPending_ = true;
  moved();
}

// Turns the requested world rotation into a local one: with the parent at 90 degrees and 120
// requested about the same axis, the local rotation is 30.
void Transform::workOutLocalRotation() const {
  localRotation_ =
      (pendingUnderParent_ ? pendingParentRotation_.inverse() * pendingRotation_ : pendingRotation_)
          .normalized();
  rotationPending_ = false;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  return rotation().rotate(local.scaled(lossyScale())) + position();
}

// A zero scale cannot be undone; 0 keeps infinities and NaNs out of positions.
static float safeDiv(float a, float b) { return b != 0 ? a / b : 0; }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  // Undoes transformPoint in reverse order: for an unrotated object at x = 10 with scale 2, world
  // x 12 becomes 2, then 1.
  Vec3 p = rotation().inverse().rotate(world - position());
  Vec3 s = lossyScale();
  return {safeDiv(p.x, s.x), safeDiv(p.y, s.y), safeDiv(p.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  moved();
}

void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation().rotate(delta) : delta));
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case below multiplies
    // on the left.
    localRotation_ = (localRotation() * Quat::fromAxisAngle(axis, degrees)).normalized();
    moved();
  } else {
    setRotation(Quat::fromAxisAngle(axis, degrees) * rotation());
  }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World placement is read before the links change; afterwards it would be worked out under the
  // new parent.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  moved();
  GameObject::Internal::hierarchyChanged();
  if (GameObject::Internal::serial(*owner_) != 0 && GameObject::Internal::isLive(*owner_))
    worldOf(*owner_).hierarchyChanged(*owner_);
  if (worldPositionStays) {
    // Each world value is converted back under the new parent: a world scale of 2 below a parent
    // scale of 4 becomes a local 0.5. Without worldPositionStays the local values are kept, so the
    // object shifts with its new parent.
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    moved();
  }
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Looks at direct children only and returns the first match in child order.
Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

// ---- Component ----

Component::~Component() { life_->component = nullptr; }

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (GameObject::Internal::isLive(*object_)) worldOf(*object_).enabledChanged(*this, enabled);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

std::string_view Component::typeName() const {
  return type_ ? std::string_view(type_->name) : std::string_view("?");
}

bool Component::hasMethod(std::string_view method) const {
  return type_ && type_->methods.find(method) != type_->methods.end();
}

bool Component::callMethod(std::string_view method, std::string_view argument) {
  if (!type_) return false;
  auto it = type_->methods.find(method);
  if (it == type_->methods.end()) return false;
  it->second(*this, argument);
  return true;
}

// The repeat interval of 0 is what sets this apart from invokeRepeating.
void Component::invoke(std::string_view method, float delaySeconds) {
  worldOf(*object_).scheduleInvoke(*this, std::string(method), delaySeconds, 0);
}

void Component::invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
  worldOf(*object_).scheduleInvoke(*this, std::string(method), delaySeconds, repeatSeconds);
}

void Component::cancelInvoke() { worldOf(*object_).cancelInvokes(*this, {}); }
void Component::cancelInvoke(std::string_view method) { worldOf(*object_).cancelInvokes(*this, method); }
bool Component::isInvoking(std::string_view method) const {
  return worldOf(*object_).isInvoking(*this, method);
}

// ---- GameObject ----

GameObject::GameObject(Services& services, std::string name)
    : services_(&services),
      transform_(*this),
      name_(std::move(name)),
      life_(std::make_shared<detail::ObjectLife>()) {
  life_->object = this;
}

GameObject::~GameObject() {
  // Cleared first, so the shared life record already shows the object as gone while its components
  // are destroyed.
  life_->object = nullptr;
  components_.clear();
  if (transform_.parent_) {
    auto& siblings = transform_.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform_), siblings.end());
  }
  // Children survive as roots with their local values: one at local x 1 under a parent at x 10
  // goes from 11 to 1.
  for (Transform* c : transform_.children_) {
    c->parent_ = nullptr;
    c->moved();
  }
  if (!transform_.children_.empty()) Internal::hierarchyChanged();
}

std::uint64_t GameObject::hierarchyEpoch_ = 1;

bool GameObject::workOutActiveInHierarchy() const {
  bool active = true;
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) {
      active = false;
      break;
    }
  // The answer is stored with the epoch it was worked out in, so a later epoch shows it to be out
  // of date.
  activeCached_ = active;
  activeEpoch_ = hierarchyEpoch_;
  return active;
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  // Outside a live scene only the flag changes. For a live object the flag is not written here;
  // the change is handed to the world.
  if (!GameObject::Internal::isLive(*this) || destroyed_) {
    activeSelf_ = active;
    Internal::hierarchyChanged();
    return;
  }
  worldOf(*this).activationChanged(*this, active);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  std::string before = std::exchange(tag_, std::move(tag));
  if (serial_ != 0 && !isTemplate_ && !destroyed_) worldOf(*this).tagChanged(*this, before);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  static std::uint64_t attachments = 0;
  component->serial_ = ++attachments;
  component->object_ = this;
  // typeid on a reference to the object yields its derived class, which is what the registry is
  // searched for.
  const Component& ref = *component;
  component->type_ = ComponentRegistry::global().find(typeid(ref));
  Component& c = *component;
  components_.push_back(std::move(component));
  // Told last, so the world sees a component that already has its object, type and place in the
  // list.
  if (!isTemplate_ && !destroyed_) worldOf(*this).componentAdded(c);
  return c;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const ComponentType* type = ComponentRegistry::global().find(typeName);
  if (!type) return nullptr;
  return &attach(type->create());
}

bool GameObject::sendMessage(std::string_view method, std::string_view argument) {
  services().events().record("message", method, {{"object", name_}});
  bool received = false;
  // Receivers may add components or destroy the object; walk by index over the live list.
  std::vector<Ref<Component>> receivers;
  // Handles are gathered before any call, so a component added by a handler misses this message,
  // and one destroyed by a handler is skipped below.
  for (auto& c : components_)
    if (c->hasMethod(method)) receivers.emplace_back(c.get());
  // callMethod stands left of the ||, so later receivers are still called once one has answered.
  for (auto& r : receivers)
    if (r) received = r->callMethod(method, argument) || received;
  return received;
}

}  // namespace lr
