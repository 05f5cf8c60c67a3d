// The session and its automation tools on a real world running the fixture scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/autopilot.h"
#include "app/game_loop.h"
#include "engine/world.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace lr {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder named after it, with its own profile, and options for a headless run of
// the fixture scene. Tests change options_ first and then build the GameSession from it.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("lanerush_session_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, so that no old profile is loaded.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    options_.headless = true;
    options_.contentDir = LANERUSH_FIXTURE_DIR;
    options_.scene = "loop";
    options_.profile = dir_ / "profile.json";
    // A fixed seed keeps the runs repeatable.
    options_.seed = 3;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Call this before building the session, which takes options_ in its constructor. The stream is
  // a temporary, so the file is flushed and closed by the end of the statement.
  void useScript(const std::string& text) {
    std::ofstream(dir_ / "s.jsonl") << text;
    options_.script = dir_ / "s.jsonl";
  }

  // Runs one frame as the headless loop does.
  static void frame(GameSession& session) {
    // The script's input has to be written before the world advances, so that the frame about to
    // run sees it. 16667 microseconds is one frame at 60 per second.
    session.beforeFrame();
    session.world().advanceFrame(16667);
  }

  fs::path dir_;
  Options options_;
};

TEST_F(SessionTest, KeyPressedAtTimeZeroIsSeenGoingDown) {
  useScript("{\"t\": 0, \"key\": \"UpArrow\", \"down\": true}\n");
  GameSession session(options_);
  int downFrames = 0;
  for (int i = 0; i < 5; ++i) {
    frame(session);
    downFrames += session.world().inputState().getKeyDown(Key::UpArrow) ? 1 : 0;
  }
  // The key stays held through all five frames, but the change from up to down may show in just
  // one of them.
  EXPECT_EQ(downFrames, 1);
  EXPECT_TRUE(session.world().inputState().getKey(Key::UpArrow));
}

TEST_F(SessionTest, ScriptedPedalButtonIsSeenGoingDownAndUp) {
  useScript(
      "{\"t\": 0.1, \"button\": \"Race\", \"down\": true}\n{\"t\": 0.3, \"button\": \"Race\", \"down\": "
      "false}\n");
  GameSession session(options_);
  int downFrames = 0, upFrames = 0, heldFrames = 0;
  // Thirty frames are about half a second, enough to pass the release at 0.3 s.
  for (int i = 0; i < 30; ++i) {
    frame(session);
    const InputState& input = session.world().inputState();
    downFrames += input.getButtonDown("Race") ? 1 : 0;
    upFrames += input.getButtonUp("Race") ? 1 : 0;
    heldFrames += input.getButton("Race") ? 1 : 0;
  }
  EXPECT_EQ(downFrames, 1);
  EXPECT_EQ(upFrames, 1);
  EXPECT_EQ(heldFrames, 12);  // 0.1 s to 0.3 s at 60 frames per second
}

TEST_F(SessionTest, TapPressesTheNamedButtonForOneFrame) {
  useScript("{\"t\": 0.1, \"tap\": \"QuitButton\"}\n");
  GameSession session(options_);
  GameObject* button = session.world().find("QuitButton");
  // ASSERT, because the button is dereferenced below to find its place on the screen.
  ASSERT_NE(button, nullptr);
  int pressedFrames = 0;
  for (int i = 0; i < 20; ++i) {
    frame(session);
    pressedFrames += session.world().inputState().getMouseButton(0) ? 1 : 0;
  }
  EXPECT_EQ(pressedFrames, 1);
  Vec2 centre;
  ASSERT_TRUE(session.world().screenPointOf(*button, centre));
  // The pointer was released many frames ago but stays where the tap put it.
  EXPECT_EQ(session.world().inputState().mousePosition(), centre);
}

TEST_F(SessionTest, StopsAtTheFrameCount) {
  options_.frames = 7;
  GameSession session(options_);
  session.runHeadless();
  EXPECT_EQ(session.world().frameCount(), 7);
  EXPECT_TRUE(session.world().quitRequested());
}

TEST_F(SessionTest, StopsAtTheSecondsOfUnscaledTimeEvenWhenPaused) {
  options_.seconds = 0.5;
  GameSession session(options_);
  // Stops scaled time. A limit measured in game time would not be reached; unscaled time still
  // gets to 0.5 s, in 30 frames.
  session.world().setTimeScale(0);
  session.runHeadless();
  EXPECT_DOUBLE_EQ(session.world().unscaledTime(), 0.5);
  EXPECT_EQ(session.world().frameCount(), 30);
}

// ---- the autopilot's glue: what it reads from the scene and what it writes ----

class AutopilotWorldTest : public SessionTest {
 protected:
  // Puts an object into the session's world and returns a reference to it, for use while the
  // session lives.
  GameObject& place(GameSession& session, const std::string& name, const std::string& tag, Vec3 position) {
    GameObject& o = session.world().createObject(name);
    o.setTag(tag);
    o.transform().setPosition(position);
    return o;
  }
  // Reads the raw key array that the pilot writes to, not the per-frame state derived from it.
  bool key(GameSession& session, Key k) {
    return session.world().inputState().raw().keys[static_cast<std::size_t>(k)];
  }
};

TEST_F(AutopilotWorldTest, SteersAwayFromASlowCarAheadWithTheAcceleratorHeld) {
  GameSession session(options_);
  GameObject& car = place(session, "Racer(Clone)", "Player", {0.75f, 0, 0});
  // Traffic seen in every lane far behind teaches the lane grid; a slow truck sits ahead in ours.
  for (float x : {-2.25f, -0.75f, 0.75f, 2.25f}) place(session, "Van(Clone)", "trafficCar", {x, 0, -60});
  GameObject& truck = place(session, "Truck(Clone)", "trafficCar", {0.75f, 0, 40});
  Autopilot pilot(session.world());
  for (int i = 0; i < 30; ++i) {
    // The car moves 0.5 a frame and the truck 0.1, so the gap shrinks from 40 to 28.4 by the last
    // frame, close enough to call for a lane change but not for the brake.
    car.transform().setPosition({0.75f, 0, 0.5f * static_cast<float>(i)});  // the player gains on the truck
    truck.transform().setPosition({0.75f, 0, 40 + 0.1f * static_cast<float>(i)});
    pilot.beforeFrame();
    session.world().advanceFrame(16667);
  }
  EXPECT_TRUE(key(session, Key::UpArrow));
  EXPECT_FALSE(key(session, Key::DownArrow));
  // Either direction will do, since there are free lanes on both sides.
  EXPECT_GT(std::fabs(session.world().inputState().raw().acceleration.x), 0.05f);
}

TEST_F(AutopilotWorldTest, BrakesWhenEveryWayIsBlocked) {
  GameSession session(options_);
  GameObject& car = place(session, "Racer(Clone)", "Player", {0.75f, 0, 0});
  std::vector<GameObject*> wall;
  // One truck in each of the four lanes, 14 ahead. The car gains 0.45 a frame, so less than 1 is
  // left at the end and no lane offers a way round.
  for (float x : {-2.25f, -0.75f, 0.75f, 2.25f})
    wall.push_back(&place(session, "Truck(Clone)", "trafficCar", {x, 0, 14}));
  Autopilot pilot(session.world());
  for (int i = 0; i < 30; ++i) {
    car.transform().setPosition({0.75f, 0, 0.5f * static_cast<float>(i)});
    for (GameObject* t : wall)
      t->transform().setPosition({t->transform().position().x, 0, 14 + 0.05f * static_cast<float>(i)});
    pilot.beforeFrame();
    session.world().advanceFrame(16667);
  }
  EXPECT_TRUE(key(session, Key::DownArrow));
}

TEST_F(AutopilotWorldTest, FindsAnUntaggedCreatedCarWithABody) {
  GameSession session(options_);
  GameObject& car = place(session, "Racer(Clone)", "Untagged", {0, 0, 0});
  // Without the "Player" tag, the body and collider are what mark this object as a car.
  car.addComponent<RigidBody>();
  car.addComponent<BoxCollider>();
  Autopilot pilot(session.world());
  for (int i = 0; i < 3; ++i) {
    pilot.beforeFrame();
    session.world().advanceFrame(16667);
  }
  EXPECT_TRUE(key(session, Key::UpArrow));
}

TEST_F(AutopilotWorldTest, LeavesTheInputAloneWithoutACar) {
  GameSession session(options_);
  // The brake and tilt are set to values other than their rest state, so a pilot that merely reset
  // the input would be caught too.
  session.world().inputState().raw().keys[static_cast<std::size_t>(Key::DownArrow)] = true;
  session.world().inputState().raw().acceleration.x = 0.25f;
  Autopilot pilot(session.world());
  for (int i = 0; i < 3; ++i) {
    pilot.beforeFrame();
    session.world().advanceFrame(16667);
  }
  EXPECT_TRUE(key(session, Key::DownArrow));
  EXPECT_FALSE(key(session, Key::UpArrow));
  EXPECT_FLOAT_EQ(session.world().inputState().raw().acceleration.x, 0.25f);
}

}  // namespace
}  // namespace lr
