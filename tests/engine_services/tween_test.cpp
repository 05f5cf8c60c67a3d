/*
 * Runs tweens in a world frame by frame and checks what they leave behind. The tests create
 * objects, start tweens through the world's tween engine and then advance the world; time passes
 * only in those frames, so the expectations are tied to frame counts. The cases cover delays,
 * easing, cancelling, destroyed owners and exact end values.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include "engine/tween_engine.h"
#include "helpers.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace lr;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  // One frame is 20000 microseconds unless told otherwise, so 5 frames make 0.1 s and 50 make 1 s.
  void frames(int n, std::int64_t micros = 20000) {
    for (int i = 0; i < n; ++i) world.advanceFrame(micros);
  }
  World world{lrtest::fixtureConfig()};
};

TEST_F(TweenTest, AValueTweenWaitsForItsDelayThenEndsExactlyOnItsTarget) {
  GameObject& owner = world.createObject("Panel");
  std::vector<float> values;
  int completions = 0;
  world.tweens().value(
      owner, 0, 2737, 0.5f, {.delay = 0.5f, .ease = Ease::InOutCubic}, [&](float v) { values.push_back(v); },
      [&] { ++completions; });
  frames(24);  // 0.48 s
  EXPECT_TRUE(values.empty()) << "nothing before the delay";
  // Frame 54 is at 1.08 s, past the delay of 0.5 s plus the duration of 0.5 s.
  frames(30);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 2737.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_EQ(world.tweens().activeCount(), 0);
  frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectIsDroppedWithoutCallingBack) {
  GameObject& owner = world.createObject("Gone");
  int updates = 0, completions = 0;
  world.tweens().value(
      owner, 0, 1, 1.0f, {}, [&](float) { ++updates; }, [&] { ++completions; });
  frames(5);
  EXPECT_GT(updates, 0);
  ObjectRef ref(owner);
  world.destroy(owner);
  frames(1);  // the object goes at the end of this frame
  ASSERT_FALSE(ref);
  const int before = updates;
  frames(100);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(world.tweens().activeCount(), 0);
}

TEST_F(TweenTest, PunchAndShakeReturnExactlyToWhereTheyStarted) {
  GameObject& o = world.createObject("Label");
  // Values such as 3.3 have no exact binary form, so adding an offset and taking it away again
  // could miss them by a rounding error. The exact comparison at the end needs the start value
  // itself put back.
  const Vec3 scale{1.25f, 0.75f, 1.1f}, place{3.3f, -1.7f, 8.9f};
  o.transform().setLocalScale(scale);
  o.transform().setLocalPosition(place);
  world.tweens().punchScale(o, {0.5f, 0.5f, 0}, 0.6f);
  world.tweens().shakePosition(o, {0.4f, 0.2f, 0}, 0.6f);
  frames(5);
  EXPECT_NE(o.transform().localScale(), scale);
  const Vec3 shaken = o.transform().localPosition();
  EXPECT_NE(shaken, place);
  EXPECT_LE(std::fabs(shaken.x - place.x), 0.4f);
  EXPECT_LE(std::fabs(shaken.y - place.y), 0.2f);
  EXPECT_EQ(shaken.z, place.z);
  frames(40);
  EXPECT_EQ(o.transform().localScale(), scale);
  EXPECT_EQ(o.transform().localPosition(), place);
}

TEST_F(TweenTest, ColourAndFadeActOnTextsImagesAndTheRenderersOwnMaterial) {
  GameObject& text = world.createObject("Text");
  auto& label = text.addComponent<UIText>();
  label.color = {1, 1, 1, 1};
  GameObject& image = world.createObject("Image");
  auto& picture = image.addComponent<UIImage>();
  picture.color = {0.2f, 0.4f, 0.6f, 1};
  // Both cars hold the same material, so the tween on one must give its renderer a copy of its own
  // before it changes the colour.
  auto shared = std::make_shared<Material>("Paint", Color{1, 0, 0, 1});
  GameObject& car = world.createObject("Car");
  auto& renderer = car.addComponent<Renderer>();
  renderer.setMaterials({shared});
  GameObject& other = world.createObject("OtherCar");
  other.addComponent<Renderer>().setMaterials({shared});

  world.tweens().color(text, {0, 1, 0, 1}, 0.2f);
  world.tweens().fade(image, 0, 0.2f, {.delay = 0.1f});
  world.tweens().color(car, {0, 0, 1, 1}, 0.2f);
  frames(5);
  EXPECT_GT(label.color.g, 0);
  EXPECT_LT(label.color.r, 1);
  EXPECT_EQ(picture.color.a, 1) << "still in its delay";
  frames(20);
  EXPECT_EQ(label.color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(picture.color, (Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(renderer.sharedMaterials().front()->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(shared->color(), (Color{1, 0, 0, 1})) << "the car that shares the paint keeps it";
}

TEST_F(TweenTest, MoveCapturesItsStartWhenTheDelayEnds) {
  GameObject& o = world.createObject("Slider");
  world.tweens().move(o, {10, 0, 0}, 0.2f, {.delay = 0.2f, .ease = Ease::OutQuad, .local = true});
  frames(5);
  o.transform().setLocalPosition({5, 0, 0});  // moved by someone else during the delay
  // Frame 11 is at 0.22 s, about 0.02 s into the move. From the captured 5, OutQuad gives about 5
  // + 5 * 0.19 = 5.95, while a start of 0 would give about 1.9 and fail.
  frames(6);
  const float x = o.transform().localPosition().x;
  EXPECT_GT(x, 5.0f);
  EXPECT_LT(x, 10.0f);
  frames(10);
  EXPECT_EQ(o.transform().localPosition(), (Vec3{10, 0, 0}));
}

TEST_F(TweenTest, CancelStopsTheObjectsTweensOnly) {
  GameObject& a = world.createObject("A");
  GameObject& b = world.createObject("B");
  world.tweens().scale(a, {2, 2, 2}, 1);
  world.tweens().scale(b, {2, 2, 2}, 1);
  frames(5);
  // Cancelling leaves the scale where it is, partway to 2. The 60 frames that follow are 1.2 s,
  // enough for b to finish its 1 s tween.
  world.tweens().cancel(a);
  const Vec3 held = a.transform().localScale();
  frames(60);
  EXPECT_EQ(a.transform().localScale(), held);
  EXPECT_EQ(b.transform().localScale(), (Vec3{2, 2, 2}));
}

}  // namespace
