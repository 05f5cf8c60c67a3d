// The player's settings as the frame reads them: a change of the store, however it is made, is in
// force from the next frame.
#include "platform/player_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/settings_file.h"
#include "engine/world.h"

namespace lr {
namespace {

TEST(PlayerSettingsOfTheFrame, FollowEveryChangeOfTheStoreTheGameReads) {
  WorldConfig cfg;
  cfg.contentDir = LANERUSH_FIXTURE_DIR;
  cfg.echoLog = false;
  World world(std::move(cfg));
  MemorySettingsStore scratch;  // a replay's store, written behind the world's back
  const std::string_view key = settings::kTiltSensitivity;
  struct Step {
    const char* what;
    std::function<void()> change;
    float sensitivity;  // the frame's steering after the change
  };
  const Step steps[] = {
      {"a profile without the key", [] {}, 1.0f},
      {"a write", [&] { world.store().setInt(key, 150); }, 1.5f},
      {"a second write", [&] { world.store().setInt(key, 160); }, 1.6f},
      {"a batch",
       [&] {
         StoreBatch batch(world.store(), "settings");
         world.store().setInt(key, 60);
       },
       0.6f},
      {"a deleted key", [&] { world.store().deleteKey(key); }, 1.0f},
      {"a write and everything deleted",
       [&] {
         world.store().setInt(key, 180);
         world.store().deleteAll();
       },
       1.0f},
      {"a write out of range", [&] { world.store().setInt(key, 900); }, 2.0f},
      {"a replay's store in place",
       [&] {
         scratch.setInt(key, 70);
         world.setStoreOverride(&scratch);
       },
       0.7f},
      {"a write straight into the replay's store", [&] { scratch.setInt(key, 90); }, 0.9f},
      {"the profile written under the replay", [&] { world.profileStore().setInt(key, 120); }, 0.9f},
      {"the profile back", [&] { world.setStoreOverride(nullptr); }, 1.2f},
  };
  for (const Step& step : steps) {
    step.change();
    world.advanceFrame(20000);
    EXPECT_FLOAT_EQ(world.inputState().steering().sensitivity, step.sensitivity) << step.what;
    EXPECT_EQ(world.playerSettings().tiltSensitivity, readPlayerSettings(world.store()).tiltSensitivity)
        << step.what;
  }
}

}  // namespace
}  // namespace lr
