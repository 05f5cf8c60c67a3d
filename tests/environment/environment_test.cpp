// Indicator lamps, the road tile recycler and the scenery helpers.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/game_registry.h"
#include "engine/services_impl.h"
#include "engine/world.h"
#include "environment/blade_rot.h"
#include "environment/dir_rot.h"
#include "environment/light_change.h"
#include "environment/light_change_menu.h"
#include "environment/take_screen_shot.h"
#include "environment/uvscro.h"
#include "environment/vegetation_corrector.h"
#include "environment/visibility.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/settings.h"

namespace {

// Base fixture that gives each test a fresh World over the test data folder, with the highway
// scene already started. A test builds its objects, sets the public fields of the component under
// test, advances whole frames and then reads transforms, materials and fields back. Time moves
// only when a test advances it, so expected values can be worked out from frame counts. Lamps and
// RoadTiles derive from it and add builders for their own objects.
class EnvironmentWorld : public ::testing::Test {
 protected:
  // Frame length in microseconds: 50 frames make one second, so a rate of 0.5 per second adds 0.01
  // a frame.
  static constexpr std::int64_t kFrame = 20000;
  void SetUp() override {
    // The registry is global and outlives the fixture, so this registers the same components again
    // for every test in the process.
    lr::registerGameComponents(lr::ComponentRegistry::global());
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_SOURCE_DIR "/tests/environment/data";
    cfg.echoLog = false;
    world = std::make_unique<lr::World>(std::move(cfg));
    world->startScene("highway");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->advanceFrame(kFrame);
  }
  // The cast picks the const time() of World, because the pointer would otherwise give a non-const
  // object.
  double now() const { return static_cast<const lr::World&>(*world).time(); }
  // A lamp: an object with its own material.
  lr::GameObject& lamp(const std::string& name) {
    lr::GameObject& o = world->createObject(name);
    // Each lamp gets a material of its own, so a colour set on one cannot show up on the other and
    // the tests can tell them apart.
    o.addComponent<lr::Renderer>().setMaterials({std::make_shared<lr::Material>(name)});
    return o;
  }
  // Needs a Renderer with at least one material, as lamp() makes; it reads slot 0 without
  // checking.
  lr::Color colourOf(lr::GameObject& o) {
    return o.getComponent<lr::Renderer>()->sharedMaterials()[0]->color();
  }
  std::unique_ptr<lr::World> world;
};

// ---- indicator lamps ----

class Lamps : public EnvironmentWorld {
 protected:
  // Call this before using left or right, which stay null until it has run. The fields are set
  // after addComponent but before the first frame, and the expected colours in the tests are
  // worked out from these numbers.
  lr::LightChange& lights() {
    left = &lamp("LampLeft");
    right = &lamp("LampRight");
    auto& l = world->createObject("Car").addComponent<lr::LightChange>();
    l.LightLeft = *left;
    l.LightRight = *right;
    l.Red_Activator = true;
    l.Green_Activator = true;
    l.BaseRed = 195;
    l.BaseGreen = 95;
    l.GreenOscilator = 45;
    l.RedOscilator = 80;
    l.OscilationFrequency = 12;
    l.PrimitiveRed = 140;
    l.PrimitiveGreen = 95;
    l.PrimitiveBlue = 50;
    return l;
  }
  lr::GameObject* left = nullptr;
  lr::GameObject* right = nullptr;
};

TEST_F(Lamps, ALeftSignalShowsAndPulsesOnlyTheLeftLampAndRestsWhenOff) {
  auto& l = lights();
  // One frame with no signal set comes first, so the lamps are seen to go dark before the signal
  // is switched on.
  frames(1);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  l.LightActivator = true;
  l.LeftLane = true;
  // The size has to rise above 1 in some frame, not in every one, so the loop keeps the largest
  // value and the check comes after it.
  float largest = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    largest = std::max(largest, left->transform().localScale().x);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    // 195 + 60 = 255, so the expected red is exactly 1 in all 30 frames.
    EXPECT_FLOAT_EQ(colourOf(*left).r, (195 + 60) / 255.0f) << "red never pulses";
    EXPECT_LE(left->transform().localScale().x, 3 + 1e-5);
    EXPECT_GE(left->transform().localScale().x, 1);
  }
  EXPECT_GT(largest, 1) << "the lit lamp breathes";
  EXPECT_EQ(right->transform().localScale(), lr::Vec3::one());
  // LeftLane stays true here: clearing LightActivator alone must put both lamps back to rest.
  l.LightActivator = false;
  frames(1);
  EXPECT_FALSE(left->activeSelf());
  EXPECT_FALSE(right->activeSelf());
  EXPECT_EQ(left->transform().localScale(), lr::Vec3::one());
  // The resting colour is each Primitive value less 50, over 255: red 90 / 255, green 45 / 255 and
  // blue 50 - 50 = 0.
  const lr::Color rest{(140 - 50) / 255.0f, (95 - 50) / 255.0f, 0, 1};
  EXPECT_EQ(colourOf(*left), rest);
  EXPECT_EQ(colourOf(*right), rest);
}

TEST_F(Lamps, HazardLightsPulseBothLampsAlike) {
  auto& l = lights();
  frames(1);
  l.LightActivator = l.LeftLane = l.RightLane = true;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    EXPECT_TRUE(left->activeSelf() && right->activeSelf());
    // Exact equality is meant: both lamps must get the same size and colour in each frame, not
    // merely close ones.
    EXPECT_EQ(left->transform().localScale(), right->transform().localScale());
    EXPECT_EQ(colourOf(*left), colourOf(*right));
  }
}

TEST_F(Lamps, TheSizeLimitShrinksFromThreeToOneAndAHalfOverFourLitSeconds) {
  auto& l = lights();
  frames(1);
  l.LightActivator = l.LeftLane = true;
  // 4.1 s is just past the four seconds of the ramp, so MultiplierPace must have reached its end
  // value by now.
  world->advanceSeconds(4.1, 50);
  EXPECT_GE(l.MultiplierPace, 1);
  // Two more seconds of pulsing show that the limit stays at 1.5 once the ramp is over.
  for (int i = 0; i < 100; ++i) {
    frames(1);
    EXPECT_LE(left->transform().localScale().x, 1.5f + 1e-5);
  }
}

TEST_F(EnvironmentWorld, TheLeftLampStaysVisibleInTheMenuScene) {
  // This replaces the highway scene started by SetUp, so the lamps and the car are created only
  // afterwards. No signal field is set: the left lamp must be visible because of the scene alone.
  world->startScene("MainMenu");
  lr::GameObject& l = lamp("LampLeft");
  lr::GameObject& r = lamp("LampRight");
  auto& lights = world->createObject("MenuCar").addComponent<lr::LightChange>();
  lights.LightLeft = l;
  lights.LightRight = r;
  frames(3);
  EXPECT_TRUE(l.activeSelf());
  EXPECT_FALSE(r.activeSelf());
}

TEST_F(EnvironmentWorld, TheMenuLightGrowsOnceAndHolds) {
  lr::GameObject& o = world->createObject("Glow");
  auto& glow = o.addComponent<lr::LightChangeMenu>();
  frames(1);
  EXPECT_NEAR(glow.x, 1.26f, 1e-5);
  // After 21 frames the value must still be the one reached in the first frame, so growth that
  // adds up per frame would fail here.
  frames(20);
  EXPECT_NEAR(glow.x, 1.26f, 1e-5);
  EXPECT_EQ(o.transform().localScale(), (lr::Vec3{glow.x, glow.x, 2}));
}

// ---- road tile recycler ----

class RoadTiles : public EnvironmentWorld {
 protected:
  // Lays the tiles end to end along z from 0, so tile i starts at size * i and the whole chain is
  // tiles * size long. Each call makes a new follow object and points follow at it; an earlier
  // chain keeps its own target.
  lr::Visibility& chain(int tiles, float size, float multiplier) {
    follow = &world->createObject("Follow");
    auto& v = world->createObject("Road").addComponent<lr::Visibility>();
    for (int i = 0; i < tiles; ++i) {
      lr::GameObject& tile = world->createObject("Tile" + std::to_string(i));
      tile.transform().setPosition({0, 0, size * i});
      // Visibility is read from this child, so a tile needs one even though it draws nothing.
      world->createObject("Surface").transform().setParent(&tile.transform(), false);
      v.LevelF.emplace_back(tile);
    }
    v.target = *follow;
    v.TerrainSize = size;
    v.TerrainTiles = static_cast<float>(tiles);
    v.CameraMultiplier = multiplier;
    return v;
  }
  lr::GameObject& tile(lr::Visibility& v, int i) { return *v.LevelF[static_cast<std::size_t>(i)]; }
  // Looks at the Surface child and not at the tile, whose own active flag is not part of these
  // checks.
  bool shown(lr::Visibility& v, int i) { return tile(v, i).transform().child(0)->gameObject().activeSelf(); }
  // Six frames are 0.12 s of unscaled time, enough for two checks; with the time scale at 0 the
  // frames still run but the game clock stands still.
  void followTo(float z) {
    follow->transform().setPosition({0, 0, z});
    frames(6);  // a few 0.05 s checks
  }
  lr::GameObject* follow = nullptr;
};

// With size 100 and multiplier 1, a tile hides at 2 * 100 * 1 = 200 past its start and moves only
// beyond (5 - 1) * 100 = 400. The jump is the chain length, 5 * 100 = 500.
TEST_F(RoadTiles, ATileFarBehindIsHiddenThenJumpsAWholeChainAhead) {
  auto& v = chain(5, 100, 1);
  followTo(150);
  EXPECT_TRUE(shown(v, 0));
  followTo(200);
  EXPECT_FALSE(shown(v, 0)) << "two tile lengths past its start";
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 0);
  followTo(400);
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 0) << "not yet past 400";
  followTo(400.5f);
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 500);
  EXPECT_TRUE(v.TerrainMoved);
  // Tile 0 started at 0, so the length of the jump and its new position are both 500 here.
  EXPECT_EQ(v.Recalculate, (lr::Vec3{0, 0, 500}));
  EXPECT_TRUE(shown(v, 0)) << "within two lengths of its new start";
  EXPECT_TRUE(shown(v, 4));
}

// Doubling the multiplier puts hiding at 2 * 100 * 2 = 400, while the move now comes after (8 - 2)
// * 100 = 600. Between the two the tile is hidden but still in its old place.
TEST_F(RoadTiles, TheMultiplierWidensTheShownStretchAndATileMovesOnlyOnceHidden) {
  auto& v = chain(8, 100, 2);
  followTo(399);
  EXPECT_TRUE(shown(v, 0));
  followTo(400);
  EXPECT_FALSE(shown(v, 0));
  followTo(600);
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 0) << "hidden, not yet moved";
  followTo(601);
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 800);
  // The next tile starts at 100 and is only 501 behind, short of 600, so tile 0 alone may have
  // moved.
  for (int i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(tile(v, i).transform().position().z, 100.0f * i);
  // A multiplier so large that no tile is ever hidden behind: it moves once shown no more.
  auto& wide = chain(4, 100, 5);
  // follow now belongs to the second chain, so the first road's target stays at 601. Here 2 * 100
  // * 5 = 1000 is the hiding distance, and at 999 the tile is still shown and must not move.
  followTo(999);
  EXPECT_FLOAT_EQ(tile(wide, 0).transform().position().z, 0);
  followTo(1001);
  EXPECT_GT(tile(wide, 0).transform().position().z, 0);
}

TEST_F(RoadTiles, NoTileMovesWhileThePauseHoldsTheClock) {
  auto& v = chain(5, 100, 1);
  followTo(10);
  world->setTimeScale(0);
  // The target goes far past the moving distance while the clock is held; the same position moves
  // the tile once the clock runs again.
  followTo(1000);
  EXPECT_FLOAT_EQ(tile(v, 0).transform().position().z, 0);
  world->setTimeScale(1);
  followTo(1000);
  EXPECT_GT(tile(v, 0).transform().position().z, 0);
}

// ---- scenery helpers ----

TEST_F(EnvironmentWorld, TheScrollerCountsOnWhileItsRendererIsOffAndLeavesSharedMaterialsAlone) {
  auto shared = std::make_shared<lr::Material>("Water");
  lr::GameObject& river = world->createObject("River");
  auto& r = river.addComponent<lr::Renderer>();
  r.setMaterials({shared});
  auto& scroll = river.addComponent<lr::uvscro>();
  scroll.uvAnimationRate = {0.5f, 0};
  scroll.uvAnimationRate2 = {0, 0.25f};
  scroll.textureName2 = "_DetailTex";
  lr::GameObject& pond = world->createObject("Pond");
  pond.addComponent<lr::Renderer>().setMaterials({shared});
  frames(50);  // 1 s
  // Taken after the first frames, when the scroller has already put its own copy in the slot;
  // taken earlier it would refer to the shared material.
  const lr::Material& own = *r.sharedMaterials()[0];
  EXPECT_NEAR(own.textureOffset("_MainTex").x, 0.5f, 1e-4);
  EXPECT_NEAR(own.textureOffset("_DetailTex").y, 0.25f, 1e-4);
  EXPECT_EQ(shared->textureOffset("_MainTex").x, 0) << "the pond's water stays still";
  r.setEnabled(false);
  // With the renderer off the material keeps its 0.5 while uvOffset counts on to 1.0.
  frames(50);
  EXPECT_NEAR(own.textureOffset("_MainTex").x, 0.5f, 1e-4);
  EXPECT_NEAR(scroll.uvOffset.x, 1.0f, 1e-4);
  r.setEnabled(true);
  frames(1);
  // 1.0 plus one frame of 0.5 * 0.02 gives 1.01, so the offset is not wrapped at 1.
  EXPECT_NEAR(r.sharedMaterials()[0]->textureOffset("_MainTex").x, 1.01f, 1e-4)
      << "jumps to the current offset";
}

TEST_F(EnvironmentWorld, TheScrollerWritesItsSecondOffsetLastAndCopiesAMaterialPutInItsSlot) {
  lr::GameObject& river = world->createObject("River");
  auto& r = river.addComponent<lr::Renderer>();
  r.setMaterials({std::make_shared<lr::Material>("Water")});
  auto& scroll = river.addComponent<lr::uvscro>();
  scroll.uvAnimationRate = {0.5f, 0};
  scroll.uvAnimationRate2 = {0, 0.25f};  // both name "_MainTex": the second one stays
  frames(50);
  EXPECT_EQ(r.sharedMaterials()[0]->textureOffset("_MainTex"), scroll.uvOffset2);
  // A material put in the slot from outside is copied in turn and scrolls on from where it was.
  auto fresh = std::make_shared<lr::Material>("Ice");
  r.setMaterials({fresh});
  frames(1);
  // A different pointer with the same name shows that the slot holds a copy, and the last check
  // shows that the material handed in was left unscrolled.
  EXPECT_NE(r.sharedMaterials()[0], fresh);
  EXPECT_EQ(r.sharedMaterials()[0]->name(), "Ice");
  EXPECT_EQ(r.sharedMaterials()[0]->textureOffset("_MainTex"), scroll.uvOffset2);
  EXPECT_EQ(fresh->textureOffset("_MainTex"), (lr::Vec2{0, 0}));
}

TEST_F(EnvironmentWorld, BladesSpinAboutTheirForwardAxis) {
  lr::GameObject& hub = world->createObject("Hub");
  // Speed is in degrees per second, so half a second turns the hub by 45 degrees.
  hub.addComponent<lr::BladeRot>().Speed = 90;
  frames(25);  // 0.5 s
  const lr::Vec3 up = hub.transform().up();
  EXPECT_NEAR(up.x, -std::sqrt(0.5f), 1e-3);  // 45 degrees about +z turns up towards -x
  EXPECT_NEAR(up.y, std::sqrt(0.5f), 1e-3);
  EXPECT_NEAR(hub.transform().forward().z, 1, 1e-5);
}

TEST_F(EnvironmentWorld, ASpinningBladeTurnsBitForBitAsTurningItByEachFramesDegrees) {
  // The blades keep each frame's turn for the frame lengths that come back; the rotation must
  // still be exactly the one that turning by Speed * deltaTime every frame gives, through frames
  // of changing lengths, pauses (a turn of +0 or, spinning backwards, -0 degrees) and new speeds.
  lr::GameObject& hub = world->createObject("Hub");
  auto& blades = hub.addComponent<lr::BladeRot>();
  lr::GameObject& reference = world->createObject("Reference");
  // A start whose x is -0, with w and y negative and z positive: the one kind of rotation on which
  // a turn of +0 degrees and one of -0 degrees leave different bits.
  const lr::Quat start{-0.0f, -0.6f, 0.3f, -0.742f};
  hub.transform().setLocalRotation(start);
  reference.transform().setLocalRotation(start);
  struct Step {
    std::int64_t micros;
    float timeScale;
    float speed;
  };
  // Lengths, scales and speeds return in different pairings, so a turn kept for one pairing and
  // used for another would show. A scale of 0 gives a turn of +0 or -0 depending on the sign of
  // the speed.
  const Step steps[] = {{16666, 0, 120},    {16667, 0, -75}, {16667, 1, 120},    {16667, 1, 120},
                        {33333, 1, 120},    {16666, 0, 120}, {16666, 1, -75},    {16667, 0, -75},
                        {16667, 0.5f, -75}, {16666, 1, 120}, {16667, 1, 240.5f}, {16667, 0, 240.5f}};
  // Compares bit patterns because == on floats treats +0 and -0 as equal.
  auto bits = [](lr::Quat q) {
    return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  // 30 laps of 12 steps make 360 frames, and each turn builds on the last, so a single wrong bit
  // is caught in the frame where it arises.
  for (int lap = 0; lap < 30; ++lap)
    for (const Step& s : steps) {
      blades.Speed = s.speed;
      world->setTimeScale(s.timeScale);
      world->advanceFrame(s.micros);
      // Runs after advanceFrame, so deltaTime() is that of the frame the blades have just used.
      reference.transform().rotate(lr::Vec3::forward(), s.speed * world->deltaTime(), lr::Space::Self);
      ASSERT_EQ(bits(hub.transform().localRotation()), bits(reference.transform().localRotation()))
          << "lap " << lap << ", a frame of " << s.micros << " us at speed " << s.speed << " and scale "
          << s.timeScale;
    }
}

TEST_F(EnvironmentWorld, TheSwingFollowsTheClockBetweenZeroAndItsDegrees) {
  lr::GameObject& flag = world->createObject("Flag");
  auto& swing = flag.addComponent<lr::DirRot>();
  swing.Degrees = 30;
  swing.Speed = 0.5f;
  // The swing depends on the absolute clock, so the headings in the table hold only if the clock
  // starts at 0; the formula below holds from any start.
  const double start = now();
  struct Case {
    double at;
    float heading;
  };
  // At 0.5 swings per second a full swing takes 2 s. At 0.5 s the sine is 1 and gives 30 degrees,
  // at 1.0 s it is 0 and gives 15, and at 1.5 s it is -1 and gives 0.
  for (const Case c : {Case{0.5, 30}, Case{1.0, 15}, Case{1.5, 0}, Case{2.0, 15}}) {
    while (now() - start < c.at - 1e-9) frames(1);
    const double clock = now();
    const float expected = static_cast<float>((std::sin(clock * 0.5 * 2 * lr::kPi) + 1) * 0.5 * 30);
    float yaw = flag.transform().eulerAngles().y;
    // Near zero the angle may be read as just under 360; this turns 359.99 into -0.01 so that it
    // compares as close to 0.
    if (yaw > 180) yaw -= 360;
    EXPECT_NEAR(yaw, expected, 1e-2) << "at " << clock;
    if (start == 0) {
      EXPECT_NEAR(yaw, c.heading, 1e-2);
    }
  }
}

TEST_F(EnvironmentWorld, EverySwingingFlagTurnsBitForBitAsWorkingItsSwingOutAlone) {
  // Flags that swing alike share one frame's swing; each must still end exactly where working out
  // its own swing from the clock puts it: more kinds of swing in one frame than are kept, flags of
  // one kind under parents turned differently, a kind that changes mid-run, and a paused clock.
  struct Kind {
    float degrees, speed;
  };
  // Some kinds share only their speed (40 and -40 at 0.4) and some only their degrees (40 at 0.4
  // and at 0.25), so a swing looked up by one of the two alone would be wrong.
  const Kind kinds[] = {{40, 0.4f}, {25, 0.35f}, {70, 0.15f}, {12, 0.3f}, {-40, 0.4f}, {40, 0.25f}};
  lr::GameObject& turned = world->createObject("TurnedBlock");
  turned.transform().setLocalRotation(lr::Quat::fromEuler({10, 35, -5}));
  struct Pair {
    lr::DirRot* flag;
    lr::GameObject* reference;
  };
  std::vector<Pair> flags;
  for (int i = 0; i < 12; ++i) {
    lr::GameObject& flag = world->createObject("Flag" + std::to_string(i));
    lr::GameObject& reference = world->createObject("Reference" + std::to_string(i));
    if (i % 3 == 1) {
      flag.transform().setParent(&turned.transform(), false);
      reference.transform().setParent(&turned.transform(), false);
    }
    auto& swing = flag.addComponent<lr::DirRot>();
    // Twelve flags over six kinds: flag i and flag i + 6 swing alike.
    swing.Degrees = kinds[i % std::size(kinds)].degrees;
    swing.Speed = kinds[i % std::size(kinds)].speed;
    flags.push_back({&swing, &reference});
  }
  auto bits = [](lr::Quat q) {
    return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
                                        std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
  };
  for (int frame = 0; frame < 240; ++frame) {
    // Flag 6 keeps 40 degrees, so the change must not spill over to the flag that shared this
    // kind.
    if (frame == 100) flags[0].flag->Degrees = 33;  // a kind that no other flag has
    world->setTimeScale(frame >= 150 && frame < 170 ? 0.0f : 1.0f);
    world->advanceFrame(frame % 2 ? 16667 : 16666);
    const double clock = now();
    for (const Pair& p : flags) {
      // The factors stand in this order because floating-point products depend on it and the
      // result is compared bit for bit.
      const float timeS = static_cast<float>((std::sin(clock * p.flag->Speed * lr::kPi * 2) + 1) * 0.5);
      const lr::Vec3 initial{0, 0, 0}, final{0, p.flag->Degrees, 0};
      p.reference->transform().setEulerAngles(initial + (final - initial) * timeS);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(p.flag->TimeS), std::bit_cast<std::uint32_t>(timeS))
          << p.flag->gameObject().name() << " in frame " << frame;
      ASSERT_EQ(bits(p.flag->transform().localRotation()), bits(p.reference->transform().localRotation()))
          << p.flag->gameObject().name() << " in frame " << frame;
    }
  }
}

TEST_F(EnvironmentWorld, EachCapturePressWritesTheNextNumberedFile) {
  std::vector<std::string> files;
  // The hook only records the name and reports success. It holds a reference to files, so it must
  // not be called after the test body ends.
  world->desktopApp().captureHook = [&](const std::filesystem::path& p) {
    files.push_back(p.filename().string());
    return true;
  };
  // Set before the component exists, so numbering starts at 0 whatever the store held.
  world->store().setInt("number", 0);
  world->createObject("Shots").addComponent<lr::takeScreenShot>();
  frames(1);
  auto& keys = world->inputState().raw().keys;
  for (int press = 0; press < 3; ++press) {
    keys[static_cast<std::size_t>(lr::Key::G)] = true;
    frames(1);
    // The released frames make the next round a new press and not one long hold.
    keys[static_cast<std::size_t>(lr::Key::G)] = false;
    frames(2);
  }
  // The stored number is the next one to use: files 0, 1 and 2 leave it at 3.
  EXPECT_EQ(world->store().getInt("number"), 3);
  ASSERT_EQ(files.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(files[static_cast<std::size_t>(i)].rfind("ScreenShot-", 0), 0u)
        << files[static_cast<std::size_t>(i)];
    EXPECT_NE(files[static_cast<std::size_t>(i)].find("X"), std::string::npos);
    EXPECT_NE(files[static_cast<std::size_t>(i)].find("-" + std::to_string(i) + ".png"), std::string::npos);
  }
}

TEST_F(EnvironmentWorld, VegetationCorrectionScalesTreesAndSmallPlantsAndLiftsThem) {
  lr::GameObject& garden = world->createObject("Garden");
  auto& fix = garden.addComponent<lr::VegetationCorrector>();
  fix.ScaleMultiplier = 2;
  fix.SmallCorrector = 4;
  struct Case {
    const char* name;
    float scale;  // after, from 1
  };
  // The two names with a capital V end at 0.5, which fits 2 / 4, the multiplier over the small
  // corrector; TreeV gets that and not the tree scale of 2.
  const Case cases[] = {{"Vine", 0.5f}, {"PineTree", 2}, {"Rock", 1}, {"TreeV", 0.5f}};
  for (const Case& c : cases) world->createObject(c.name).transform().setParent(&garden.transform(), false);
  EXPECT_TRUE(fix.ExecuteCorrection());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    lr::Transform* child = garden.transform().child(static_cast<int>(i));
    EXPECT_FLOAT_EQ(child->localScale().x, cases[i].scale) << cases[i].name;
    // The lift grows with the new scale: 0.375 * 2 = 0.75 for PineTree and 0.1875 for Vine, while
    // Rock stays at 0.
    EXPECT_FLOAT_EQ(child->position().y, cases[i].scale == 1 ? 0 : 0.375f * cases[i].scale) << cases[i].name;
  }
  // Rock is counted as well, although it was not changed.
  EXPECT_EQ(fix.ObjectCount, 4);
  EXPECT_TRUE(fix.AllowMerge);
  EXPECT_TRUE(fix.DoMerge());
}

}  // namespace
