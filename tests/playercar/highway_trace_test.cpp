// A whole "highway" level with the accelerator held: the trace of the driving state shows the
// start speed, the three gears with their shift pauses, the top speed and one road-side bump per
// contact with a lane limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "car_test_world.h"
#include "platform/scene.h"

using namespace lr;

namespace {

struct Row {
  float speed;
  float gear;
  float rpm;
  float throttle;
  bool crashed;
};

TEST(HighwayTrace, HoldingTheAcceleratorFromTheStart) {
  if (!std::filesystem::exists(std::filesystem::path(LANERUSH_CONTENT_DIR) / "scenes" / "highway.json"))
    GTEST_SKIP() << "the highway level is not there yet";
  lrtest::resetGameStatics();
  CarController::xLimitLeft = CarController::xLimitRight = 0;
  registerGameComponents(ComponentRegistry::global());
  WorldConfig cfg;
  cfg.contentDir = LANERUSH_CONTENT_DIR;
  cfg.echoLog = false;
  World world(std::move(cfg));
  std::vector<Row> rows;
  int bumps = 0;
  world.physicsStepHook = [&](World&) {
    rows.push_back({CarController::actualSpeed, CarController::currentGear, CarController::RPM,
                    CarController::isDoubleSpeed, CarController::hasCrashed});
  };
  world.eventLog().listeners.push_back([&](std::string_view type, std::string_view name) {
    if (type == "sound" && name == "PlayRoadSideBump") ++bumps;
  });
  world.startScene("highway");

  // Traffic is cleared away every frame: this trace is about the driving model.
  auto frame = [&] {
    world.advanceFrame(20000);
    for (GameObject* car : world.findAllWithTag("trafficCar")) world.destroy(*car);
  };
  frame();
  world.inputState().raw().keys[static_cast<size_t>(Key::UpArrow)] = true;
  for (int i = 0; i < 1500; ++i) frame();

  ASSERT_GT(rows.size(), 1400u);
  EXPECT_EQ(rows.front().speed, 2);
  std::vector<float> gears;
  std::vector<int> pauses(2, 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_FALSE(rows[i].crashed) << "step " << i;
    if (gears.empty() || gears.back() != rows[i].gear) gears.push_back(rows[i].gear);
    if (i > 0 && rows[i].gear == rows[i - 1].gear && rows[i].gear < 3 &&
        rows[i].throttle < rows[i - 1].throttle && rows[i].speed > 5)
      ++pauses[static_cast<std::size_t>(rows[i].gear) - 1];
    EXPECT_GE(rows[i].rpm, 1800) << "step " << i;
    EXPECT_LE(rows[i].rpm, 7000) << "step " << i;
  }
  EXPECT_EQ(gears, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(pauses, (std::vector<int>{10, 10}));
  const float bound = 105 / 9.9f;
  const float oneStep = 4 * (25 / 35000.0f + 0.0017f - 0.02f / 15);
  float top = 0;
  for (std::size_t i = 1000; i < rows.size(); ++i) top = std::max(top, rows[i].speed);
  EXPECT_GT(top, bound - 0.01f);
  EXPECT_LE(top, bound + oneStep + 1e-4f);

  // Steer into the right-hand lane limit and stay there: one bump, 0.4 of throttle.
  world.inputState().raw().acceleration = {0.5f, 0, 0};
  const std::size_t before = rows.size();
  for (int i = 0; i < 250; ++i) frame();
  EXPECT_EQ(bumps, 1);
  int drops = 0;
  for (std::size_t i = before; i < rows.size(); ++i)
    if (rows[i - 1].throttle - rows[i].throttle > 0.3f) ++drops;
  EXPECT_EQ(drops, 1);
}

}  // namespace
