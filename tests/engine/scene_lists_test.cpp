// The engine's dense scene lists and caches against what walking every object would give: hook
// calls in scene order, tags, cached world placement, and contacts found by sort and sweep.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <set>

#include "engine/physics_world.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "recorder.h"

using namespace lr;
using lrtest::callLog;
using lrtest::Recorder;

namespace {

WorldConfig fixtureWorldConfig() {
  WorldConfig cfg;
  cfg.contentDir = LANERUSH_FIXTURE_DIR;
  cfg.echoLog = false;
  return cfg;
}

constexpr std::int64_t kStep = 20000;  // one physics step per frame

// Overrides one hook privately, which the engine cannot see from outside the class: it must be
// called all the same.
class PrivateStep : public Component {
 public:
  static void reflect(Reflect<PrivateStep>&) {}

 private:
  void onPhysicsStep() override { callLog().push_back("private:step"); }
};

// Turns another component off during a walk, and destroys an object, and adds a component.
class Meddler : public Component {
 public:
  Ref<Recorder> victim;
  ObjectRef doomed;
  GameObject* growOn = nullptr;
  void onUpdate() override {
    callLog().push_back("meddler:update");
    if (victim) victim->setEnabled(false);
    if (doomed) services().scenes().destroy(*doomed);
    if (growOn) growOn->addComponent<Recorder>().label = "late";
    growOn = nullptr;
  }
  static void reflect(Reflect<Meddler>&) {}
};

class SceneListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lrtest::registerTestComponents();
    static const bool registered = [] {
      ComponentRegistry::global().add<PrivateStep>("PrivateStep");
      ComponentRegistry::global().add<Meddler>("Meddler");
      return true;
    }();
    (void)registered;
    callLog().clear();
  }
  Recorder& recorder(GameObject& o, const char* label) {
    auto& r = o.addComponent<Recorder>();
    r.label = label;
    return r;
  }
  std::vector<std::string> updatesOfOneFrame() {
    callLog().clear();
    world.advanceFrame(0);  // no physics step: only the frame's own hooks
    std::vector<std::string> out;
    for (auto& line : callLog())
      if (line.ends_with(":update")) out.push_back(line);
    return out;
  }
  World world{fixtureWorldConfig()};
};

TEST_F(SceneListsTest, HooksRunInTheOrderOfObjectsThenOfTheirComponents) {
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B");
  recorder(b, "b1");
  recorder(a, "a1");
  GameObject& child = world.createObject("C");
  child.transform().setParent(&a.transform());
  recorder(child, "c1");
  recorder(b, "b2");  // added later to an earlier object: still before C's
  world.advanceFrame(kStep);
  EXPECT_EQ(updatesOfOneFrame(),
            (std::vector<std::string>{"a1:update", "b1:update", "b2:update", "c1:update"}));

  // Hidden, disabled and destroyed components are left out; shown again, they are back in place.
  a.setActive(false);  // hides C too, which hangs below A
  b.getComponents<Recorder>()[0]->setEnabled(false);
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<std::string>{"b2:update"}));
  a.setActive(true);
  b.getComponents<Recorder>()[0]->setEnabled(true);
  world.destroy(child);
  world.advanceFrame(0);
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<std::string>{"a1:update", "b1:update", "b2:update"}));
}

TEST_F(SceneListsTest, AWalkSkipsWhatIsTurnedOffOnTheWayAndWaitsWithWhatIsAdded) {
  GameObject& first = world.createObject("First");
  auto& meddler = first.addComponent<Meddler>();
  GameObject& second = world.createObject("Second");
  meddler.victim = &recorder(second, "victim");
  GameObject& third = world.createObject("Third");
  recorder(third, "doomed");
  meddler.doomed = third;
  meddler.growOn = &second;
  world.advanceFrame(kStep);
  // The victim was switched off before its turn; the doomed object still takes part in the frame
  // its destruction falls due; the component added during the walk waits for the next frame.
  std::vector<std::string> updates;
  for (auto& line : callLog())
    if (line.ends_with(":update")) updates.push_back(line);
  EXPECT_EQ(updates, (std::vector<std::string>{"meddler:update", "doomed:update"}));
  EXPECT_EQ(updatesOfOneFrame(), (std::vector<std::string>{"meddler:update", "late:update"}));
}

TEST_F(SceneListsTest, AHookOverriddenPrivatelyIsStillCalled) {
  world.createObject("P").addComponent<PrivateStep>();
  world.advanceFrame(kStep);
  EXPECT_EQ(callLog(), (std::vector<std::string>{"private:step"}));
}

TEST_F(SceneListsTest, TagLookupsFollowRetaggingActivityAndDestruction) {
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B");
  GameObject& c = world.createObject("C");
  c.setTag("car");
  a.setTag("car");
  b.setTag("car");
  EXPECT_EQ(world.findAllWithTag("car"), (std::vector<GameObject*>{&a, &b, &c}))
      << "in the order of the objects";
  a.setTag("wall");
  b.setActive(false);
  EXPECT_EQ(world.findAllWithTag("car"), (std::vector<GameObject*>{&c}));
  EXPECT_EQ(world.findWithTag("wall"), &a);
  world.destroy(c);
  world.advanceFrame(0);
  EXPECT_EQ(world.findWithTag("car"), nullptr);
  b.setActive(true);
  EXPECT_EQ(world.findWithTag("car"), &b);
  // A copy carries its original's tag.
  GameObject& copy = world.instantiate(b);
  EXPECT_EQ(world.findAllWithTag("car"), (std::vector<GameObject*>{&b, &copy}));
}

TEST_F(SceneListsTest, RegisteringAClassAgainKeepsTheTableItsComponentsUse) {
  // Each game session registers the game's classes again while earlier worlds may still hold
  // components of them: the table those components point at must stay, and stay the class's.
  GameObject& o = world.createObject("O");
  Recorder& r = recorder(o, "r");
  const ComponentType* before = r.type();
  ComponentRegistry::global().add<Recorder>("Recorder");
  EXPECT_EQ(r.type(), before);
  EXPECT_EQ(ComponentRegistry::global().find("Recorder"), before);
  EXPECT_TRUE(r.callMethod("Tick"));
  world.destroy(o);
  world.advanceFrame(0);  // leaves the scene lists through its table
  EXPECT_EQ(updatesOfOneFrame(), std::vector<std::string>{});
}

// Placement worked out afresh from the local values, without any cache.
struct Placement {
  Vec3 position, scale;
  Quat rotation;
};
Placement fresh(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localScale(), t.localRotation()};
  const Placement p = fresh(*t.parent());
  return {p.rotation.rotate(t.localPosition().scaled(p.scale)) + p.position, p.scale.scaled(t.localScale()),
          p.rotation * t.localRotation()};
}

TEST_F(SceneListsTest, CachedWorldPlacementFollowsEveryChangeAboveIt) {
  GameObject& root = world.createObject("Root");
  GameObject& mid = world.createObject("Mid");
  GameObject& leaf = world.createObject("Leaf");
  mid.transform().setParent(&root.transform(), false);
  leaf.transform().setParent(&mid.transform(), false);
  leaf.transform().setLocalPosition({1, 2, 3});
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"root moves",
       [&] {
         root.transform().setPosition({5, 0, -2});
       }},
      {"root turns",
       [&] {
         root.transform().rotate({0, 1, 0}, 30, Space::World);
       }},
      {"mid scales",
       [&] {
         mid.transform().setLocalScale({2, 1, 0.5f});
       }},
      {"mid turns in place",
       [&] {
         mid.transform().setLocalEulerAngles({10, 20, 0});
       }},
      {"leaf moves in the world",
       [&] {
         leaf.transform().setPosition({0, 1, 0});
       }},
      {"leaf hangs from the root", [&] { leaf.transform().setParent(&root.transform(), true); }},
      {"mid hangs from the leaf", [&] { mid.transform().setParent(&leaf.transform(), false); }},
      {"leaf to the scene's root", [&] { leaf.transform().setParent(nullptr, true); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    for (GameObject* o : {&root, &mid, &leaf}) {
      const Placement p = fresh(o->transform());
      EXPECT_EQ(o->transform().position(), p.position) << what << ": " << o->name();
      EXPECT_EQ(o->transform().lossyScale(), p.scale) << what << ": " << o->name();
      EXPECT_TRUE(o->transform().rotation() == p.rotation) << what << ": " << o->name();
    }
  }
  // A child whose parent is destroyed stands where its own values say.
  world.destroy(mid);
  world.advanceFrame(0);
  EXPECT_EQ(leaf.transform().position(), fresh(leaf.transform()).position);
}

// A world rotation given to setRotation is turned into the local one only when it is read; it must
// be the local rotation that working it out at once gives, whatever happens in between.
TEST_F(SceneListsTest, AWorldRotationSetEarlierReadsAsIfWorkedOutAtOnce) {
  auto bits = [](Quat q) {
    return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  const Quat given = Quat::fromEuler({0, 33.3f, 0});
  struct Rig {
    Transform &grand, &parent, &object, &child, &other;
  };
  struct Case {
    const char* what;
    std::function<void(Rig&)> between;                // after the rotation is set, before it is read
    std::function<Quat(Rig&, Quat atOnce)> expected;  // from the local rotation worked out at once
  };
  const auto unchanged = [](Rig&, Quat atOnce) { return atOnce; };
  const Case cases[] = {
      {"nothing", [](Rig&) {}, unchanged},
      {"the parent turns",
       [](Rig& r) {
         r.parent.rotate({0, 1, 0}, 40, Space::World);
       },
       unchanged},
      {"the parent turns and is read",
       [](Rig& r) {
         r.parent.rotate({0, 1, 0}, 40, Space::World);
         EXPECT_FALSE(r.parent.rotation() == Quat{});
       },
       unchanged},
      {"the grandparent turns",
       [](Rig& r) {
         r.grand.setLocalEulerAngles({5, 60, 0});
       },
       unchanged},
      {"a new parent, keeping the local values", [](Rig& r) { r.object.setParent(&r.other, false); },
       unchanged},
      {"a new parent, keeping the world placement", [](Rig& r) { r.object.setParent(&r.other, true); },
       [](Rig& r, Quat atOnce) {
         const Quat world = r.parent.rotation() * atOnce;
         return (r.other.rotation().inverse() * world).normalized();
       }},
      {"a turn about its own axis",
       [](Rig& r) {
         r.object.rotate({0, 0, 1}, 15, Space::Self);
       },
       [](Rig&, Quat atOnce) {
         return (atOnce * Quat::fromAxisAngle({0, 0, 1}, 15)).normalized();
       }},
      {"a local rotation set over it",
       [](Rig& r) {
         r.object.setLocalRotation(Quat::fromEuler({0, 0, 90}));
       },
       [](Rig&, Quat) {
         return Quat::fromEuler({0, 0, 90}).normalized();
       }},
      {"another world rotation after the parent turned",
       [](Rig& r) {
         r.parent.rotate({1, 0, 0}, 25, Space::World);
         r.object.setRotation(Quat::fromEuler({0, -70, 0}));
       },
       [](Rig& r, Quat) {
         return (r.parent.rotation().inverse() * Quat::fromEuler({0, -70, 0})).normalized();
       }},
  };
  for (const Case& c : cases) {
    GameObject& grand = world.createObject("Grand");
    GameObject& parent = world.createObject("Parent");
    GameObject& object = world.createObject("Object");
    GameObject& child = world.createObject("Child");
    GameObject& other = world.createObject("Other");
    parent.transform().setParent(&grand.transform(), false);
    object.transform().setParent(&parent.transform(), false);
    child.transform().setParent(&object.transform(), false);
    grand.transform().setLocalEulerAngles({0, 20, 10});
    parent.transform().setLocalEulerAngles({15, 0, 0});
    other.transform().setLocalEulerAngles({0, 0, 45});
    child.transform().setLocalPosition({1, 0, 2});
    Rig rig{grand.transform(), parent.transform(), object.transform(), child.transform(), other.transform()};
    const Quat atOnce = (parent.transform().rotation().inverse() * given).normalized();
    object.transform().setRotation(given);
    c.between(rig);
    const Quat expected = c.expected(rig, atOnce);
    EXPECT_EQ(bits(object.transform().localRotation()), bits(expected)) << c.what;
    EXPECT_TRUE(object.transform().rotation() == fresh(object.transform()).rotation) << c.what;
    EXPECT_EQ(child.transform().position(), fresh(child.transform()).position) << c.what;
    for (GameObject* o : {&child, &object, &parent, &grand, &other}) world.destroy(*o);
    world.advanceFrame(0);
  }
}

// Records every contact its object hears of, in one shared list.
std::vector<std::string>& contactLog() {
  static std::vector<std::string> log;
  return log;
}
class ContactNote : public Component {
 public:
  void onContact(const Collision& c) override {
    contactLog().push_back(gameObject().name() + ">" + c.gameObject->name());
  }
  void onTriggerEnter(const Collision& c) override {
    contactLog().push_back(gameObject().name() + ">>" + c.gameObject->name());
  }
};

TEST_F(SceneListsTest, SortAndSweepReportsTheContactsOfEveryPairWalkInItsOrder) {
  // Boxes scattered along a road, some turned, some moving, some static, some triggers; each
  // step's reports must be what comparing every pair in scene order gives.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-3, 3), along(0, 60), size(0.3f, 4), speed(-8, 8),
      turn(-40, 40);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.createObject("box" + std::to_string(i));
    o.transform().setPosition({across(random), 0, along(random)});
    o.transform().setRotation(Quat::fromAxisAngle({0, 1, 0}, turn(random)));
    auto& box = o.addComponent<BoxCollider>();
    box.size = {size(random), 1, size(random)};
    box.isTrigger = i % 7 == 0;
    if (i % 3 != 0) o.addComponent<RigidBody>().setVelocity({0, 0, speed(random)});
    o.addComponent<ContactNote>();
    boxes.push_back(&o);
  }
  std::set<std::pair<const GameObject*, const GameObject*>> touching;
  int reported = 0;
  for (int step = 0; step < 120; ++step) {
    contactLog().clear();
    world.advanceFrame(kStep);
    std::vector<std::string> expected;
    std::set<std::pair<const GameObject*, const GameObject*>> now;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        GameObject& a = *boxes[i];
        GameObject& b = *boxes[j];
        if (!a.getComponent<RigidBody>() && !b.getComponent<RigidBody>()) continue;
        if (!PhysicsWorld::overlaps(*a.getComponent<BoxCollider>(), *b.getComponent<BoxCollider>())) continue;
        now.insert({&a, &b});
        if (touching.count({&a, &b})) continue;
        const bool trigger =
            a.getComponent<BoxCollider>()->isTrigger || b.getComponent<BoxCollider>()->isTrigger;
        const std::string sep = trigger ? ">>" : ">";
        expected.push_back(a.name() + sep + b.name());
        expected.push_back(b.name() + sep + a.name());
      }
    touching = now;
    reported += static_cast<int>(expected.size());
    ASSERT_EQ(contactLog(), expected) << "step " << step;
  }
  EXPECT_GT(reported, 20) << "the fixture should make contacts";
}

}  // namespace
