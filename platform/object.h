// Scene objects, their placement and their components: the model every game behaviour is written
// against. A GameObject has a name, a tag, an active flag, a Transform and owned components. The
// engine creates objects when a scene loads or a template is copied and destroys them at the end
// of the frame in which their destruction falls due.
//
// The game keeps references across destruction and scene loads, so it holds ObjectRef and Ref<T>
// handles: a handle whose target is gone reads as empty (compares equal to nullptr) and is never
// dereferenced by mistake.
//
// Component hooks, in the order the engine calls them for one component:
//   onCreate       at once, when its object is created or its scene loads
//   onEnable       right after creation for an active object, and on each re-activation
//   onStart        once, before its first onUpdate or onPhysicsStep; a component created during
//                  another component's onStart runs its own after that onStart has finished
//   onUpdate       every frame
//   onPhysicsStep  every fixed physics step (0 or more per frame)
//   onLateUpdate   after every frame's updates
//   onContact / onTriggerEnter   on new contacts and trigger entries, after a physics step
//   onInvisible    when its object leaves every camera's view
//   onPointerEvent for each press, drag and release of the primary pointer (immediate-mode UI)
//   onDisable      on deactivation, destruction or scene unload
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/math.h"

namespace lr {

class GameObject;
class Component;
class Transform;
class Services;
class ComponentType;
struct Collision;

namespace detail {
// The component as a T, or nullptr. A class that nothing derives from (the engine's renderer,
// bodies, colliders and cameras are final) is recognised by its exact type, which spares the
// search of the class tree that a dynamic_cast makes: objects are asked for them every step.
template <class T, class C>
T* componentAs(C* component) {
  if constexpr (std::is_final_v<T>)
    return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
  else
    return dynamic_cast<T*>(component);
}

// Shared between an object or component and every handle to it; cleared when the target dies.
struct ObjectLife {
  GameObject* object = nullptr;
};
struct ComponentLife {
  Component* component = nullptr;
};
}  // namespace detail

// A weak handle to a scene object. Empty when never set or when the object has been destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(GameObject* object);  // NOLINT: a handle is made from a pointer freely
  ObjectRef(GameObject& object) : ObjectRef(&object) {}

  GameObject* get() const { return life_ ? life_->object : nullptr; }
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const GameObject* o) const { return get() == o; }

 private:
  std::shared_ptr<detail::ObjectLife> life_;
};

// A weak handle to a component of type T. Empty when never set or when the component (or its
// object) has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* component);  // NOLINT
  Ref(T& component) : Ref(&component) {}

  T* get() const { return life_ && life_->component ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* o) const { return get() == o; }

 private:
  std::shared_ptr<detail::ComponentLife> life_;
  T* ptr_ = nullptr;
};

enum class Space { Self, World };

// Placement of an object: local position, rotation and scale relative to its parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    moved();
  }
  Quat localRotation() const {
    settleRotation();
    return localRotation_;
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    rotationPending_ = false;
    moved();
  }
  Vec3 localEulerAngles() const { return localRotation().toEuler(); }
  void setLocalEulerAngles(Vec3 e) {
    localRotation_ = Quat::fromEuler(e);
    rotationPending_ = false;
    moved();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    moved();
  }

  // World placement, cached: worked out again only after this transform or one above it changed.
  Vec3 position() const {
    settle();
    return worldPosition_;
  }
  void setPosition(Vec3 p);
  Quat rotation() const {
    settle();
    return worldRotation_;
  }
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().toEuler(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::fromEuler(e)); }
  Vec3 lossyScale() const {
    settle();
    return worldScale_;
  }

  Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
  Vec3 right() const { return rotation().rotate(Vec3::right()); }
  Vec3 up() const { return rotation().rotate(Vec3::up()); }

  // Moves by delta, given in the object's own axes (Space::Self) or in world axes.
  void translate(Vec3 delta, Space space = Space::Self);
  // Turns by degrees about an axis given in the object's own axes or in world axes.
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  // Re-parents the object (nullptr: to the scene root). With worldPositionStays the world
  // placement is kept; otherwise the local values are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name; nullptr when there is none.
  Transform* find(std::string_view name) const;
  bool isChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  // A local value changed: this transform's world placement and its descendants' are stale.
  void moved() {
    if (!stale_) markStale();
  }
  void markStale();
  void settle() const {
    if (stale_) recompute();
  }
  void recompute() const;
  // A world rotation set with setRotation becomes the local one only when something reads it:
  // scenery turned every frame is often read by nothing (a run without a window). The parent's
  // rotation is taken when the rotation is set, so the local rotation worked out later has the
  // same bits as one worked out at once.
  void settleRotation() const {
    if (rotationPending_) workOutLocalRotation();
  }
  void workOutLocalRotation() const;

  // What a frame reads of every transform it moves (the parent, whether the cache holds, the local
  // and world values) comes first, in as few cache lines as it fits; the children after them.
  GameObject* owner_;
  Transform* parent_ = nullptr;
  // The world placement as of the last settle(); valid while !stale_. A stale transform's
  // descendants are all stale too, so marking stops at one that already is.
  mutable bool stale_ = true;
  // localRotation_ is to be worked out from pendingRotation_ (and pendingParentRotation_).
  mutable bool rotationPending_ = false;
  bool pendingUnderParent_ = false;
  Vec3 localPosition_{};
  mutable Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  std::vector<Transform*> children_;
  Quat pendingRotation_{};        // the world rotation given to setRotation
  Quat pendingParentRotation_{};  // the parent's world rotation at that moment
};

// Base of every behaviour. Fields are set from scene and template data through the class's
// registered field table (platform/reflect.h); public operations are called by name through its
// method table (button bindings, messages, scheduled calls).
class Component {
 public:
  Component() { life_->component = this; }
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // The registered type of this component (nullptr for an unregistered class).
  const ComponentType* type() const { return type_; }
  std::string_view typeName() const;

  template <class T>
  T* getComponent() const;

  // Calls a registered method of this component by name with an optional text argument.
  // Returns false when the class has no such method.
  bool callMethod(std::string_view method, std::string_view argument = {});
  bool hasMethod(std::string_view method) const;

  // Scheduled calls of this component's own registered methods, on the game clock.
  void invoke(std::string_view method, float delaySeconds);
  void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
  void cancelInvoke();                         // every scheduled call of this component
  void cancelInvoke(std::string_view method);  // the calls of one method
  bool isInvoking(std::string_view method) const;

  Services& services() const;

  // Lifecycle hooks (see the top of this file).
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onPhysicsStep() {}
  virtual void onLateUpdate() {}
  virtual void onContact(const Collision& /*collision*/) {}
  virtual void onTriggerEnter(const Collision& /*collision*/) {}
  virtual void onInvisible() {}
  virtual void onDisable() {}
  struct PointerEvent;
  virtual void onPointerEvent(const PointerEvent& /*event*/) {}

  // Immediate-mode pointer event: the primary pointer (mouse button 0 or the first touch).
  struct PointerEvent {
    enum class Type { Down, Drag, Up } type;
    Vec2 position;  // pixels, origin at the bottom left
  };

  // Engine bookkeeping; not for game code.
  struct Internal;

 private:
  friend struct Internal;
  friend class GameObject;
  GameObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;
  bool indexed_ = false;      // listed in its world's scene index
  std::uint64_t serial_ = 0;  // order of attachment, process-wide
  std::shared_ptr<detail::ComponentLife> life_ = std::make_shared<detail::ComponentLife>();

  template <class T>
  friend class Ref;
};

class GameObject {
 public:
  GameObject(Services& services, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  // The object's own flag ("itself active").
  bool activeSelf() const { return activeSelf_; }
  // Active in the scene: this object and all its parents are active.
  bool activeInHierarchy() const {
    // Inline: the frame asks it of every listener of every hook, and the cached answer holds
    // while no active flag or parent changed anywhere.
    return activeEpoch_ == hierarchyEpoch_ ? activeCached_ : workOutActiveInHierarchy();
  }
  // Shows (activates) or hides (deactivates) the object; components get onEnable / onDisable.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Services& services() const { return *services_; }

  // The first component of type T (or derived from it) on this object; nullptr when none.
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  // The first component of type T on this object or any descendant.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  // Adds a component; it is created and, on an active object, enabled at once.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // Adds a component of a registered type by its registered name; nullptr when unknown.
  Component* addComponent(std::string_view typeName);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component of this object that has it. Nothing happens when
  // none has it. Returns true when at least one received it.
  bool sendMessage(std::string_view method, std::string_view argument = {});

  // True once the object is being destroyed: from the end of the frame in which its destruction
  // fell due (or a scene unload). Until then a destroyed object still takes part in its frame.
  bool isDestroyed() const { return destroyed_; }

  // Engine bookkeeping; not for game code.
  struct Internal;

 private:
  friend struct Internal;
  friend class ObjectRef;
  friend class Transform;
  Component& attach(std::unique_ptr<Component> component);

  // The flags that every walk of the frame tests and the transform sit together at the front; the
  // name and the tag, which a frame seldom reads, after them.
  Services* services_;
  bool workOutActiveInHierarchy() const;  // walks up the parents and caches the answer
  // activeInHierarchy() as of hierarchyEpoch_ == activeEpoch_. Any change of an active flag or
  // of a parent anywhere moves the epoch on, so a cached answer is never stale.
  mutable std::uint64_t activeEpoch_ = 0;
  static std::uint64_t hierarchyEpoch_;
  mutable bool activeCached_ = false;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool isTemplate_ = false;  // a loaded resource, not part of the scene
  int layer_ = 0;
  std::uint64_t serial_ = 0;  // order among the world's objects; 0 until the world owns it
  Transform transform_;
  std::string name_;
  std::string tag_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<detail::ObjectLife> life_;
};

// ---- template definitions ----

// Inline: every component asks them several times a frame.
inline Transform& Component::transform() const { return object_->transform(); }
inline Services& Component::services() const { return object_->services(); }

inline ObjectRef::ObjectRef(GameObject* object) {
  if (object) life_ = object->life_;
}

template <class T>
Ref<T>::Ref(T* component) {
  if (component) {
    life_ = static_cast<const Component*>(component)->life_;
    ptr_ = component;
  }
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (Transform* child : transform_.children())
    for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  attach(std::move(component));
  return ref;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace lr
