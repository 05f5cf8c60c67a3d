// Dense lists of what the frame loop and the physics visit, kept up to date as components are
// added and objects destroyed, so that no frame walks every object of the scene:
//   - for each per-frame hook, the components whose class overrides it;
//   - rigid bodies, box colliders (triggers among them: isTrigger may change at any time) and
//     cameras;
//   - the objects that listen for leaving the view (a component overriding onInvisible);
//   - the objects of each tag.
// Every list is in the order of World::objects() (creation order), components of one object in
// the order they were added, so walking a list visits what walking the objects would, in the
// same order. A list holds every component of a live object that has not been destroyed, active
// and enabled or not: the walks check those flags as they go, so showing, hiding, enabling and
// disabling need no list changes. They do change the epoch(), which caches of derived facts (the
// body a collider belongs to, whether it is active) compare to know when to look again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace lr {

class RigidBody;
class BoxCollider;
class Camera;

class SceneIndex {
 public:
  enum Hook { Update, PhysicsStep, LateUpdate, PointerEvent, kHookCount };

  // A live object the world owns (its serial is set), with every component it has now.
  void addObject(GameObject& object);
  // A component attached to an object already listed.
  void addComponent(Component& component);
  // An object being destroyed: it and its components leave every list.
  void removeObject(GameObject& object);
  void retag(GameObject& object, const std::string& before);
  void clear();

  const std::vector<Component*>& listeners(Hook hook) const { return hooks_[hook]; }
  const std::vector<RigidBody*>& bodies() const { return bodies_; }
  const std::vector<BoxCollider*>& colliders() const { return colliders_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<GameObject*>& leaveViewListeners() const { return leaveView_; }
  // The listed objects with this tag, or nullptr when there are none.
  const std::vector<GameObject*>* tagged(std::string_view tag) const;

  // Changes whenever something the lists' users derive may have changed: a list changed, an
  // object was shown, hidden or re-parented, a component enabled or disabled.
  std::uint64_t epoch() const { return epoch_; }
  void touch() { ++epoch_; }

 private:
  template <class T>
  static void insertSorted(std::vector<T*>& list, T* item);
  template <class T>
  static void eraseItem(std::vector<T*>& list, const T* item);
  static void insertObject(std::vector<GameObject*>& list, GameObject* object);
  static void eraseObject(std::vector<GameObject*>& list, const GameObject* object);

  std::vector<Component*> hooks_[kHookCount];
  std::vector<RigidBody*> bodies_;
  std::vector<BoxCollider*> colliders_;
  std::vector<Camera*> cameras_;
  std::vector<GameObject*> leaveView_;
  std::unordered_map<std::string, std::vector<GameObject*>> tags_;
  std::uint64_t epoch_ = 1;
};

}  // namespace lr
