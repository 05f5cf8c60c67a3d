// Engine-side access to the bookkeeping of objects and components. Not for game code.
#pragma once

#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace lr {

struct GameObject::Internal {
  // A live object belongs to the running scene; a built object that is not live yet, or a
  // template, gets no lifecycle calls.
  static bool isLive(const GameObject& o) { return !o.isTemplate_; }
  static void setLive(GameObject& o, bool live) { o.isTemplate_ = !live; }
  static void setActiveFlag(GameObject& o, bool active) {
    o.activeSelf_ = active;
    hierarchyChanged();
  }
  // An active flag or a parent changed somewhere: every cached activeInHierarchy() is stale.
  static void hierarchyChanged() { ++GameObject::hierarchyEpoch_; }
  static void markDestroyed(GameObject& o) { o.destroyed_ = true; }
  static std::vector<std::unique_ptr<Component>>& components(GameObject& o) { return o.components_; }
  static Component& attach(GameObject& o, std::unique_ptr<Component> c) { return o.attach(std::move(c)); }
  static std::uint64_t& serial(GameObject& o) { return o.serial_; }
  static std::uint64_t serial(const GameObject& o) { return o.serial_; }
};

struct Component::Internal {
  static bool& created(Component& c) { return c.created_; }
  static bool& started(Component& c) { return c.started_; }
  // True between an onEnable and its matching onDisable.
  static bool& enabledCalled(Component& c) { return c.enabledCalled_; }
  static bool& enabledFlag(Component& c) { return c.enabled_; }
  static void setType(Component& c, const ComponentType* t) { c.type_ = t; }
  static bool& indexed(Component& c) { return c.indexed_; }
  static std::uint64_t serial(const Component& c) { return c.serial_; }
};

}  // namespace lr
