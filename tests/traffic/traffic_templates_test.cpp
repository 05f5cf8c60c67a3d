// The traffic templates shipped with the game, the height corrector and the clean-up component.
#include <filesystem>
#include <set>

#include "environment/light_change.h"
#include "platform/render.h"
#include "traffic/destroyer.h"
#include "traffic/traffic_height_corrector.h"
#include "traffic_fixture.h"

namespace {

// Loads traffic templates into real worlds and checks what the driving code relies on. One part
// walks the shipped template folder, one starts small levels and compares car heights, and one
// moves a car out of the camera's view and expects it to go. Each fixture owns its world, and the
// component registry is filled before that world is built.
class ShippedTraffic : public ::testing::Test {
 protected:
  void SetUp() override {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_CONTENT_DIR;
    cfg.echoLog = false;
    world = std::make_unique<lr::World>(std::move(cfg));
  }
  std::unique_ptr<lr::World> world;
};

TEST_F(ShippedTraffic, TemplatesCoverEveryCarKindAndAreFullTrafficCars) {
  std::set<std::string> names;
  int withLights = 0, withCorrector = 0, withDestroyer = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LANERUSH_CONTENT_DIR "/resources/Traffic")) {
    // Other files in the folder are skipped; the stem of each JSON file is the template name that
    // loadTemplate receives.
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    lr::GameObject* t = world->loadTemplate("Traffic/" + name);
    ASSERT_NE(t, nullptr) << name;
    names.insert(name);
    EXPECT_EQ(t->tag(), "trafficCar") << name;
    EXPECT_NE(t->getComponent<lr::trafficCar>(), nullptr) << name;
    EXPECT_NE(t->getComponent<lr::BoxCollider>(), nullptr) << name;
    auto* renderer = t->getComponent<lr::Renderer>();
    ASSERT_NE(renderer, nullptr) << name << ": the body is drawn on the root, where the view test looks";
    EXPECT_TRUE(renderer->castShadow) << name;
    // Lights are optional, but a template that has them must link both lamps.
    if (auto* lights = t->getComponent<lr::LightChange>()) {
      ++withLights;
      EXPECT_TRUE(lights->LightLeft && lights->LightRight) << name;
    }
    withCorrector += t->getComponent<lr::TrafficHeightCorrector>() != nullptr;
    withDestroyer += t->getComponent<lr::Destroyer>() != nullptr;
  }
  // These are the substrings that safetyGapFor looks for in a car's name, so each gap row has at
  // least one template to apply to.
  for (const char* kind : {"TrailerAttach", "SmallCar", "SchoolBus", "Police", "Pickup", "IceCream",
                           "DeliveryVan", "DeliverySemi", "Bus", "Armored", "Ambulance"}) {
    bool found = false;
    for (const std::string& n : names) found = found || n.find(kind) != std::string::npos;
    EXPECT_TRUE(found) << kind;
  }
  // The special horns compare the whole name, \"IceCreamtruck(Clone)\" and \"Police-Car(Clone)\",
  // so these two templates need this exact spelling.
  EXPECT_TRUE(names.count("IceCreamtruck"));
  EXPECT_TRUE(names.count("Police-Car"));
  EXPECT_GE(withLights, 2);
  EXPECT_GE(withCorrector, 1);
  EXPECT_GE(withDestroyer, 1);
}

// ---- the height corrector, on cars spawned by the small levels of tests/traffic/data ----

class HeightCorrection : public ::testing::TestWithParam<std::pair<const char*, float>> {
 protected:
  void SetUp() override {
    lr::registerGameComponents(lr::ComponentRegistry::global());
    lr::CarController::gameEnded.clear();
    lr::WorldConfig cfg;
    cfg.contentDir = LANERUSH_SOURCE_DIR "/tests/traffic/data";
    cfg.echoLog = false;
    world = std::make_unique<lr::World>(std::move(cfg));
  }
  void TearDown() override {
    // The world goes first, so nothing in it can still be using gameEnded when that static is
    // cleared.
    world.reset();
    lr::CarController::gameEnded.clear();
  }
  std::unique_ptr<lr::World> world;
};

TEST_P(HeightCorrection, LiftsEachCarOnceToTheLevelsHeightPlusItsOffset) {
  const auto [scene, height] = GetParam();
  world->startScene(scene);
  // Both frames advance by zero time, so the heights compared below do not depend on elapsed time.
  world->advanceFrame(0);  // set-up: the cars are created at trafficCarY 0.5
  world->advanceFrame(0);  // their first frame
  int corrected = 0, untouched = 0;
  for (lr::GameObject* car : world->findAllWithTag("trafficCar")) {
    auto* corrector = car->getComponent<lr::TrafficHeightCorrector>();
    ASSERT_NE(corrector, nullptr);
    if (car->name() == "HeightTable(Clone)") {
      EXPECT_TRUE(corrector->executed);
      EXPECT_FLOAT_EQ(car->transform().position().y, height) << scene;
      ++corrected;
    } else {
      EXPECT_FALSE(corrector->executed) << "a template without rows keeps trying and never moves";
      EXPECT_FLOAT_EQ(car->transform().position().y, 0.5f);
      ++untouched;
    }
  }
  // Without these two counts the test would pass on a level that spawned no cars, since the loop
  // would check nothing.
  EXPECT_GT(corrected, 0);
  EXPECT_GT(untouched, 0);
}

// For highway the expected height equals the spawn height of 0.5, so there only the executed flag
// tells a corrected car from an untouched one. The scene name becomes the test's suffix, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, HeightCorrection,
                         ::testing::Values(std::pair{"City", 0.7f}, std::pair{"Desert2", 0.4f},
                                           std::pair{"highway", 0.5f}),
                         [](const auto& info) { return std::string(info.param.first); });

// ---- clean-up ----

using CleanUp = lrtest::TrafficWorld;

TEST_F(CleanUp, ACarWithTheCleanUpComponentLeavesOnceNoCameraSeesIt) {
  lr::CarController::thisPosition = {0, 0, -100};
  lr::GameObject& camera = world->createObject("Camera");
  camera.setTag("MainCamera");
  camera.addComponent<lr::Camera>();
  // No trafficCar is added, so the distance rule in DestroyCar plays no part and the removal has
  // to come from Destroyer.
  lr::GameObject& o = world->createObject("SmallCar(Clone)");
  o.transform().setPosition({0, 0, 30});
  auto& r = o.addComponent<lr::Renderer>();
  r.parts.push_back(lr::MeshPart{});
  o.addComponent<lr::Destroyer>();
  // The reference turns false once the object is destroyed; the plain reference o must not be used
  // after that.
  lr::ObjectRef ref = o;
  frames(3);
  ASSERT_TRUE(ref) << "seen ahead of the camera";
  o.transform().setPosition({0, 0, -30});  // behind the camera, still ahead of the player at z -100
  frames(2);
  EXPECT_FALSE(ref);
}

}  // namespace
