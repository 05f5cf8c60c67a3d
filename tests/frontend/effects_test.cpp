#include <gtest/gtest.h>

#if defined(LANERUSH_HAVE_FRONTEND)
#include "engine/world.h"
#include "frontend/effects.h"
#include "platform/render.h"

namespace lr::gfx {
namespace {

class EffectsTest : public ::testing::Test {
 protected:
  EffectsTest() {
    WorldConfig cfg;
    cfg.echoLog = false;
    world_ = std::make_unique<World>(std::move(cfg));
  }
  std::unique_ptr<World> world_;
};

TEST_F(EffectsTest, TrailRibbonEndsWhenHiddenAndFadesAway) {
  GameObject& o = world_->createObject("leftSkidMark");
  auto& trail = o.addComponent<TrailRenderer>();
  trail.time = 0.5f;
  TrailTracker tracker;
  double t = 0;
  for (int i = 0; i < 10; ++i, t += 0.05) {
    o.transform().setPosition({0, 0, static_cast<float>(i)});
    tracker.update({&trail}, t);
  }
  ASSERT_EQ(tracker.ribbons().size(), 1u);
  EXPECT_TRUE(tracker.ribbons()[0].open);
  std::vector<float> verts;
  tracker.build(t, verts);
  EXPECT_FALSE(verts.empty());
  // Hidden: the ribbon stops growing but is still drawn while it fades.
  tracker.update({}, t);
  ASSERT_EQ(tracker.ribbons().size(), 1u);
  EXPECT_FALSE(tracker.ribbons()[0].open);
  const std::size_t points = tracker.ribbons()[0].points.size();
  tracker.update({}, t + 0.1);
  EXPECT_LE(tracker.ribbons()[0].points.size(), points);
  // Shown again: a second ribbon starts, the old one is gone once its time is up.
  o.transform().setPosition({3, 0, 20});
  tracker.update({&trail}, t + 1.0);
  ASSERT_EQ(tracker.ribbons().size(), 1u);
  EXPECT_TRUE(tracker.ribbons()[0].open);
  EXPECT_EQ(tracker.ribbons()[0].points.size(), 1u);
}

TEST_F(EffectsTest, TrailPointsFadeByAge) {
  GameObject& o = world_->createObject("mark");
  auto& trail = o.addComponent<TrailRenderer>();
  trail.time = 1.0f;
  trail.color = {0, 0, 0, 1};
  TrailTracker tracker;
  o.transform().setPosition({0, 0, 0});
  tracker.update({&trail}, 0.0);
  o.transform().setPosition({0, 0, 5});
  tracker.update({&trail}, 0.5);
  std::vector<float> verts;
  tracker.build(0.5, verts);
  ASSERT_EQ(verts.size(), 6u * kEffectFloats);
  // Vertex 0 lies at the old point (age 0.5 s of 1 s), vertex 2 at the new one.
  EXPECT_NEAR(verts[8], 0.5f, 1e-4f);
  EXPECT_NEAR(verts[2 * kEffectFloats + 8], 1.0f, 1e-4f);
  // The ribbon is flat and as wide as the trail says.
  EXPECT_NEAR(std::fabs(verts[0] - verts[kEffectFloats]), trail.width, 1e-4f);
}

TEST_F(EffectsTest, ParticlesFollowTheRateAndDieOfAge) {
  GameObject& o = world_->createObject("flame");
  auto& ps = o.addComponent<ParticleSystem>();
  ps.rate = 100;
  ps.lifetime = 0.2f;
  ParticleTracker tracker;
  tracker.update({&ps}, 0.05f);
  EXPECT_EQ(tracker.liveCount(), 5u);
  for (int i = 0; i < 20; ++i) tracker.update({&ps}, 0.01f);
  // About rate x life alive at once (lives vary by a quarter either way).
  EXPECT_GE(tracker.liveCount(), 12u);
  EXPECT_LE(tracker.liveCount(), 26u);
  tracker.update({&ps}, 0.0f);  // paused: nothing born, nothing dies
  const std::size_t held = tracker.liveCount();
  tracker.update({&ps}, 0.0f);
  EXPECT_EQ(tracker.liveCount(), held);
  tracker.update({}, 0.01f);  // hidden
  EXPECT_EQ(tracker.liveCount(), 0u);
}

}  // namespace
}  // namespace lr::gfx
#endif

namespace lr::gfx {
namespace {

TEST(CrashBurstTest, ANewCrashSpraysSparksDebrisAndSmokeThatAllDieOut) {
  CrashBurst burst;
  burst.update(0, {}, 0.016f);
  EXPECT_TRUE(burst.bits().empty()) << "no crash yet";
  const Vec3 contact{1, 0.6f, 50};
  burst.update(1, contact, 0.016f);
  int kinds[3] = {0, 0, 0};
  for (const auto& b : burst.bits()) {
    ++kinds[b.kind];
    if (b.kind != 2) {
      EXPECT_EQ(b.position.z, contact.z) << "sparks and debris start at the contact";
    }
  }
  EXPECT_EQ(kinds[0], CrashBurst::kSparks);
  EXPECT_EQ(kinds[1], CrashBurst::kDebris);
  EXPECT_EQ(kinds[2], CrashBurst::kSmoke);
  std::vector<float> glowing, solid;
  for (int i = 0; i < 6; ++i) burst.update(1, contact, 0.05f);
  burst.build({1, 0, 0}, {0, 1, 0}, glowing, solid);
  EXPECT_FALSE(glowing.empty());
  EXPECT_FALSE(solid.empty());
  float smokeRise = 0;
  for (const auto& b : burst.bits())
    if (b.kind == 2 && b.age > 0) smokeRise = std::max(smokeRise, b.position.y - contact.y);
  EXPECT_GT(smokeRise, 0) << "the smoke rises";
  // The same crash goes on; after two seconds everything is gone, and a paused frame (dt 0) keeps
  // it as it is.
  for (int i = 0; i < 40; ++i) burst.update(1, contact, 0.05f);
  EXPECT_TRUE(burst.bits().empty());
  burst.update(2, contact, 0);
  const auto count = burst.bits().size();
  burst.update(2, contact, 0);
  EXPECT_EQ(burst.bits().size(), count);
  EXPECT_GT(count, 0u) << "a second crash starts afresh";
}

}  // namespace
}  // namespace lr::gfx
