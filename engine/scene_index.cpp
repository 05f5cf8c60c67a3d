/*
 * Keeps each list sorted by serial number, so that a new item is usually appended and an old one
 * is found by binary search. An object with serial 0 is not added, and a per-component indexed
 * flag keeps a component from being entered twice. Removal recomputes the search keys from the
 * object itself, so it must run while its serial, tag and components are still in place.
 */
#include "engine/scene_index.h"

#include <algorithm>
#include <utility>

#include "engine/internal.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace lr {

using OI = GameObject::Internal;
using CI = Component::Internal;

namespace {

// Where an item stands in the scene's order: its object's place among the objects, then (for a
// component) the order it was added to that object.
std::pair<std::uint64_t, std::uint64_t> orderOf(const Component* c) {
  // Pairs compare the object first: component 9 of object 3, key (3, 9), comes before component 4
  // of object 5, key (5, 4).
  return {OI::serial(c->gameObject()), CI::serial(*c)};
}

// A component without type data gets HookEvery, so its callbacks are not missed.
unsigned hooksOf(const Component& c) { return c.type() ? c.type()->hooks : HookEvery; }

// Indexed by SceneIndex::Hook, so the order here must match that enum.
constexpr unsigned kHookBits[SceneIndex::kHookCount] = {HookUpdate, HookPhysicsStep, HookLateUpdate,
                                                        HookPointerEvent};

}  // namespace

template <class T>
void SceneIndex::insertSorted(std::vector<T*>& list, T* item) {
  // Nearly always the newest of all: appended.
  const auto key = orderOf(item);
  if (list.empty() || orderOf(list.back()) < key) {
    list.push_back(item);
    return;
  }
  // Reached when an older object gains a component: with keys (2, 1) and (5, 3) listed, (2, 7)
  // goes between them.
  auto at = std::upper_bound(list.begin(), list.end(), key,
                             [](const auto& k, const T* c) { return k < orderOf(c); });
  list.insert(at, item);
}

template <class T>
void SceneIndex::eraseItem(std::vector<T*>& list, const T* item) {
  const auto key = orderOf(item);
  auto at = std::lower_bound(list.begin(), list.end(), key,
                             [](const T* c, const auto& k) { return orderOf(c) < k; });
  // The search only finds the first key not below the wanted one, so the pointer check keeps an
  // unlisted item from erasing its neighbour.
  if (at != list.end() && *at == item) list.erase(at);
}

void SceneIndex::insertObject(std::vector<GameObject*>& list, GameObject* object) {
  const std::uint64_t key = OI::serial(*object);
  if (list.empty() || OI::serial(*list.back()) < key) {
    list.push_back(object);
    return;
  }
  auto at = std::upper_bound(list.begin(), list.end(), key,
                             [](std::uint64_t k, const GameObject* o) { return k < OI::serial(*o); });
  // An object with two onInvisible components arrives here twice; upper_bound lands just past its
  // existing entry, which is therefore the one before.
  if (at != list.begin() && *(at - 1) == object) return;
  list.insert(at, object);
}

void SceneIndex::eraseObject(std::vector<GameObject*>& list, const GameObject* object) {
  const std::uint64_t key = OI::serial(*object);
  auto at = std::lower_bound(list.begin(), list.end(), key,
                             [](const GameObject* o, std::uint64_t k) { return OI::serial(*o) < k; });
  if (at != list.end() && *at == object) list.erase(at);
}

void SceneIndex::addObject(GameObject& object) {
  if (OI::serial(object) == 0) return;
  if (!object.tag().empty()) insertObject(tags_[object.tag()], &object);
  for (auto& c : OI::components(object)) addComponent(*c);
  touch();
}

void SceneIndex::addComponent(Component& c) {
  // insertSorted does not reject duplicates, so this flag is what makes a repeated add harmless.
  if (CI::indexed(c) || OI::serial(c.gameObject()) == 0) return;
  CI::indexed(c) = true;
  const unsigned hooks = hooksOf(c);
  for (int h = 0; h < kHookCount; ++h)
    if (hooks & kHookBits[h]) insertSorted(hooks_[h], &c);
  if (hooks & HookInvisible) insertObject(leaveView_, &c.gameObject());
  if (auto* body = dynamic_cast<RigidBody*>(&c)) insertSorted(bodies_, body);
  if (auto* box = dynamic_cast<BoxCollider*>(&c)) insertSorted(colliders_, box);
  if (auto* camera = dynamic_cast<Camera*>(&c)) insertSorted(cameras_, camera);
  touch();
}

void SceneIndex::removeObject(GameObject& object) {
  bool listed = false;
  for (auto& c : OI::components(object)) {
    if (!CI::indexed(*c)) continue;
    listed = true;
    CI::indexed(*c) = false;
    const unsigned hooks = hooksOf(*c);
    for (int h = 0; h < kHookCount; ++h)
      if (hooks & kHookBits[h]) eraseItem(hooks_[h], c.get());
    if (auto* body = dynamic_cast<RigidBody*>(c.get())) eraseItem(bodies_, body);
    if (auto* box = dynamic_cast<BoxCollider*>(c.get())) eraseItem(colliders_, box);
    if (auto* camera = dynamic_cast<Camera*>(c.get())) eraseItem(cameras_, camera);
  }
  // The object stands here once however many of its components listen, so it is erased once, after
  // the loop.
  if (listed) eraseObject(leaveView_, &object);
  if (!object.tag().empty())
    if (auto it = tags_.find(object.tag()); it != tags_.end()) eraseObject(it->second, &object);
  touch();
}

// Expects the object to carry its new tag already; the old list can only be found through the name
// passed in.
void SceneIndex::retag(GameObject& object, const std::string& before) {
  if (OI::serial(object) == 0) return;
  if (!before.empty())
    if (auto it = tags_.find(before); it != tags_.end()) eraseObject(it->second, &object);
  if (!object.tag().empty()) insertObject(tags_[object.tag()], &object);
}

const std::vector<GameObject*>* SceneIndex::tagged(std::string_view tag) const {
  auto it = tags_.find(std::string(tag));
  // Erasing can leave an empty list under a tag, which callers see as no list.
  return it == tags_.end() || it->second.empty() ? nullptr : &it->second;
}

// Reaches the components through the lists, so they must still exist, and the flags are reset
// before the lists are emptied.
void SceneIndex::clear() {
  for (auto& list : hooks_)
    for (Component* c : list) CI::indexed(*c) = false;
  for (Component* c : bodies_) CI::indexed(*c) = false;
  for (Component* c : colliders_) CI::indexed(*c) = false;
  for (Component* c : cameras_) CI::indexed(*c) = false;
  for (auto& list : hooks_) list.clear();
  bodies_.clear();
  colliders_.clear();
  cameras_.clear();
  leaveView_.clear();
  tags_.clear();
  touch();
}

}  // namespace lr
