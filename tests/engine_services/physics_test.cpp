/*
 * Runs small scenes in a real World to check contact reports, movement of bodies, box overlap and
 * camera rays. PhysicsTest supplies the world, a maker of box objects and a way to advance by
 * whole physics steps; the other fixtures build on it. Contacts are observed through ContactLog
 * components, while overlaps and rays are asked of PhysicsWorld directly.
 */
#include "platform/physics.h"

#include <gtest/gtest.h>

#include "engine/physics_world.h"
#include "helpers.h"
#include "platform/render.h"
#include "tests/support/case_names.h"

using namespace lr;

namespace {

// Writes down every contact and trigger entry its object is told about.
class ContactLog : public Component {
 public:
  std::vector<std::string> contacts, triggers;
  // Entries have the form name/tag of the other object, so one without a tag leaves a bare slash
  // at the end.
  void onContact(const Collision& c) override { contacts.push_back(c.gameObject->name() + "/" + c.tag); }
  void onTriggerEnter(const Collision& c) override { triggers.push_back(c.gameObject->name() + "/" + c.tag); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Makes an object with a collider but no RigidBody; tests that need movement or contact reports
  // add the body themselves. With the default size the faces lie 0.5 from the centre, so two such
  // boxes overlap once their centres are less than 1 apart. The world owns the object.
  GameObject& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}) {
    GameObject& o = world.createObject(name);
    o.transform().setLocalPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
  }
  void steps(int n) {
    // Passes exactly one fixed step per frame, so n counts physics steps and the positions in the
    // tests can be worked out by hand.
    for (int i = 0; i < n; ++i) world.advanceFrame(kFixedStepMicros);
  }
  World world{lrtest::fixtureConfig()};
};

class ContactReports : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// Drives a car through a wall and back, once with a solid wall and once with a trigger. Reports
// are due on the step where an overlap begins, not while it lasts, and the count starts afresh
// after the boxes have parted.
TEST_P(ContactReports, EachNewOverlapIsReportedOnceToBothSidesAndAgainAfterSeparating) {
  const bool trigger = GetParam();
  GameObject& car = box("Car", {-3.5f, 0, 0});
  car.setTag("trafficCar");
  auto& body = car.addComponent<RigidBody>();
  body.setVelocity({50, 0, 0});  // one unit per step
  auto& carLog = car.addComponent<ContactLog>();
  GameObject& wall = box("Wall", {0, 0, 0});
  wall.setTag("Side");
  // Only the wall is marked as a trigger, yet both objects must then hear onTriggerEnter instead
  // of onContact.
  wall.getComponent<BoxCollider>()->isTrigger = trigger;
  auto& wallLog = wall.addComponent<ContactLog>();
  // Picks the list this run should fill, while the next lambda picks the one that must stay empty.
  // Both return copies, so each check calls them again to see the current state.
  auto reports = [trigger](ContactLog& log) { return trigger ? log.triggers : log.contacts; };
  auto others = [trigger](ContactLog& log) { return trigger ? log.contacts : log.triggers; };

  steps(2);  // x = -1.5: apart
  EXPECT_TRUE(reports(carLog).empty());
  steps(1);  // x = -0.5: overlapping
  EXPECT_EQ(reports(carLog), std::vector<std::string>{"Wall/Side"});
  EXPECT_EQ(reports(wallLog), std::vector<std::string>{"Car/trafficCar"});
  steps(1);  // x = 0.5: still overlapping, nothing new
  EXPECT_EQ(reports(carLog).size(), 1u);
  steps(1);  // x = 1.5: apart again
  body.setVelocity({-50, 0, 0});
  steps(1);  // back to 0.5: a new contact
  EXPECT_EQ(reports(carLog), (std::vector<std::string>{"Wall/Side", "Wall/Side"}));
  EXPECT_EQ(reports(wallLog), (std::vector<std::string>{"Car/trafficCar", "Car/trafficCar"}));
  EXPECT_TRUE(others(carLog).empty());
  EXPECT_TRUE(others(wallLog).empty());
}

INSTANTIATE_TEST_SUITE_P(ContactAndTrigger, ContactReports, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Trigger" : "Contact"; });

TEST_F(PhysicsTest, ContactsNeedABodyAndReachTheBodyOfAChildCollider) {
  // Two overlapping pieces of scenery never report each other.
  auto& rockLog = box("Rock", {0, 10, 0}).addComponent<ContactLog>();
  // Its centre is 0.5 from the rock's, so the two do overlap; what is lacking is a RigidBody on
  // either.
  box("Tree", {0, 10.5f, 0}).addComponent<ContactLog>();
  // A car whose collider sits on a child object tagged "Player".
  GameObject& car = world.createObject("PlayerCar");
  car.addComponent<RigidBody>();
  auto& carLog = car.addComponent<ContactLog>();
  GameObject& shell = box("Shell", {0, 0, 0});
  shell.setTag("Player");
  shell.transform().setParent(&car.transform());
  auto& wallLog = box("Wall", {0.5f, 0, 0}).addComponent<ContactLog>();
  steps(1);
  EXPECT_TRUE(rockLog.contacts.empty());
  // The wall is told about the child that carries the collider, with that child's name and tag,
  // not about the PlayerCar above it.
  EXPECT_EQ(wallLog.contacts, std::vector<std::string>{"Shell/Player"});
  EXPECT_EQ(carLog.contacts, std::vector<std::string>{"Wall/"})
      << "the body's object hears its child's contact";
}

TEST_F(PhysicsTest, BodiesMoveOnlyAlongTheirFreeAxes) {
  GameObject& o = world.createObject("Mover");
  o.transform().setLocalPosition({1, 2, 3});
  auto& body = o.addComponent<RigidBody>();
  body.setVelocity({5, 5, 5});
  body.setConstraints(FreezePositionY | FreezeRotation);
  // At 5 units per second the free axes move by 1 in 0.2 s: x from 1 to 2 and z from 3 to 4.
  steps(10);  // 0.2 s
  EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-5f);
  // Compared exactly, because a frozen axis must not drift even by a rounding error.
  EXPECT_EQ(o.transform().position().y, 2.0f);
  EXPECT_NEAR(o.transform().position().z, 4.0f, 1e-5f);
}

struct OverlapCase {
  const char* what;
  Vec3 position;  // of the second box
  float yaw;      // of the second box, degrees
  Vec3 parentScale;
  bool overlaps;
};

class BoxOverlap : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(BoxOverlap, FollowsRotationAndTheScaleOfParents) {
  const OverlapCase& c = GetParam();
  GameObject& a = box("A", {0, 0, 0});
  GameObject& parent = world.createObject("Parent");
  parent.transform().setLocalScale(c.parentScale);
  GameObject& b = box("B", {0, 0, 0});
  // Attached before it is placed, so that the box takes on its parent's scale. The position set
  // next is in world space: the row at x = 1.9 under a parent scaled by 3 expects the centre at
  // 1.9, not 5.7.
  b.transform().setParent(&parent.transform(), false);
  b.transform().setPosition(c.position);
  b.transform().setRotation(Quat::fromEuler(0, c.yaw, 0));
  EXPECT_EQ(PhysicsWorld::overlaps(*a.getComponent<BoxCollider>(), *b.getComponent<BoxCollider>()),
            c.overlaps)
      << c.what;
  // Asked in both orders, since the answer must not depend on which box comes first.
  EXPECT_EQ(PhysicsWorld::overlaps(*b.getComponent<BoxCollider>(), *a.getComponent<BoxCollider>()),
            c.overlaps)
      << c.what;
}

// A unit box turned by 45 degrees reaches 0.7071 along x, so with the other's 0.5 the limit is
// 1.2071: 1.2 touches and 1.25 does not. A parent scale of 3 moves the limit to 0.5 + 1.5 = 2. In
// the last row 1.1 is within 1.2071 on both x and z, so only a test along the turned box's own
// axes finds the gap.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxOverlap,
    ::testing::Values(OverlapCase{"side by side with a gap", {1.2f, 0, 0}, 0, {1, 1, 1}, false},
                      OverlapCase{"turned so a corner reaches over", {1.2f, 0, 0}, 45, {1, 1, 1}, true},
                      OverlapCase{"turned but too far", {1.25f, 0, 0}, 45, {1, 1, 1}, false},
                      OverlapCase{"widened by its parent", {1.9f, 0, 0}, 0, {3, 1, 1}, true},
                      OverlapCase{"thinned by its parent", {0.8f, 0, 0}, 0, {0.2f, 1, 1}, false},
                      OverlapCase{"above", {0, 1.01f, 0}, 0, {1, 1, 1}, false},
                      OverlapCase{"diagonal gap of turned box", {1.1f, 0, 1.1f}, 45, {1, 1, 1}, false}),
    lrtest::byWhat);

class RaycastTest : public PhysicsTest {
 protected:
  void SetUp() override {
    GameObject& cam = world.createObject("Main Camera");
    camera = &cam.addComponent<Camera>();  // at the origin, looking along +z, 60 degrees high
  }
  std::optional<RaycastHit> cast(Vec2 pixel, float maxDistance = 500) {
    return world.physicsWorld().raycastFromCamera(*camera, pixel, maxDistance);
  }
  Camera* camera = nullptr;
  const Vec2 centre{360, 640};  // of the default 720 x 1280 screen
};

TEST_F(RaycastTest, HitsTheNearestColliderWithinReach) {
  // The front face is at 499 - 0.5 = 498.5. The box behind starts at 499.6, also within the reach
  // of 500, so the ray has to choose the nearer of two possible hits.
  box("Button", {0, 0, 499});
  box("Behind", {0, 0, 499.7f}, {3, 3, 0.2f});
  auto hit = cast(centre);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "Button");
  EXPECT_NEAR(hit->distance, 498.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 498.5f, 1e-3f);
}

TEST_F(RaycastTest, MissesWhatLiesBeyondTheMaximumDistanceOrIsHidden) {
  // The near face is at 519.5, past the default reach of 500 but well within 1000.
  box("Far", {0, 0, 520});
  EXPECT_FALSE(cast(centre));
  EXPECT_TRUE(cast(centre, 1000));
  // It stands right in the ray's path and nearer than Far, so it would be the hit if inactive
  // objects counted.
  box("Hidden", {0, 0, 20}).setActive(false);
  EXPECT_EQ(cast(centre, 1000)->gameObject->name(), "Far");
}

TEST_F(RaycastTest, ThePixelPicksTheDirectionWithTheOriginAtTheBottomLeft) {
  // The ray through the bottom-left pixel passes x = -tan(30) * 720/1280 * z, y = -tan(30) * z.
  const float z = 10;
  // At z = 10 the corner ray passes x = -3.2476, y = -5.7735. The box is small enough to be missed
  // by the rays through the centre and the top-left pixel.
  box("LowerLeft", {-0.32476f * z, -0.57735f * z, z}, {0.5f, 0.5f, 0.5f});
  auto hit = cast({0, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name(), "LowerLeft");
  EXPECT_FALSE(cast(centre));
  EXPECT_FALSE(cast({0, 1280})) << "the top-left pixel looks up, not down";
}

}  // namespace
