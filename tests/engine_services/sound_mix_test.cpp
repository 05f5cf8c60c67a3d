// The front end's sound mix: the engine's wider pitch and load layer, the volume groups.
#include "engine/sound_mix.h"

#include <gtest/gtest.h>

#include "audio/sound_controller.h"

namespace lr {
namespace {

// Engine speeds at the bottom and top of the first two gears, read from a trace of a sedan run
// on the highway (the third gear ends at the car's top speed instead).
constexpr std::pair<float, float> kGearSweeps[] = {{1800, 4327}, {2642, 4328}};

TEST(SoundMix, EveryEngineSweepsMoreThanAnOctaveThroughAGear) {
  struct Engine {
    const char* car;
    const char* clip;
    std::shared_ptr<AudioClip> SoundController::*member;
  };
  const Engine engines[] = {{"Classic", "sedanEngineSound", &SoundController::sedanEngineSound},
                            {"Lambo", "sportEngineSound", &SoundController::sportEngineSound},
                            {"Mustang", "muscleEngineSound", &SoundController::muscleEngineSound}};
  for (const Engine& e : engines) {
    SCOPED_TRACE(e.car);
    SoundController::EngineRow row{};
    ASSERT_TRUE(SoundController::engineRowFor(e.car, row));
    ASSERT_EQ(row.clip, e.member);
    auto controllerPitch = [&](float rpm) { return row.basePitch + rpm / row.rpmPitchDivisionFactor; };
    for (auto [low, high] : kGearSweeps) {
      const float before = controllerPitch(high) / controllerPitch(low);
      const float after =
          spreadEnginePitch(e.clip, controllerPitch(high)) / spreadEnginePitch(e.clip, controllerPitch(low));
      if (low > 2000) {
        EXPECT_LT(before, 2.0f) << "the controller's own sweep of a later gear is under an octave";
      }
      EXPECT_GT(after, 2.0f) << "from " << low << " to " << high << " rpm";
    }
    // It still follows the controller: a higher controller pitch is always a higher tone.
    float last = 0;
    for (float p = 0.3f; p < 2.5f; p += 0.01f) {
      const float now = spreadEnginePitch(e.clip, p);
      EXPECT_GE(now, last);
      last = now;
    }
  }
  EXPECT_EQ(spreadEnginePitch("skidSound", 1.3f), 1.3f);
}

TEST(SoundMix, LoadBringsInTheLoadLayerAndCoastingTakesItOut) {
  const EngineLayers coasting = engineLayers(0), pulling = engineLayers(1);
  EXPECT_EQ(coasting.load, 0);
  EXPECT_EQ(coasting.steady, 1);
  EXPECT_GT(pulling.load, 0.5f);
  EXPECT_LT(pulling.steady, 1);
  EXPECT_EQ(engineLayers(7).load, pulling.load);
  EXPECT_EQ(engineLoadClipOf("muscleEngineSound"), "muscleEngineLoadSound");
  EXPECT_EQ(engineLoadClipOf("CarCrashSound"), "");
}

TEST(SoundMix, EachGroupHasItsOwnVolumeAndMuteSilencesAll) {
  const Volumes v{.effects = 0.25f, .engine = 0.5f, .music = 0.75f};
  struct Case {
    const char* clip;
    SoundGroup group;
    float gain;
  };
  const Case cases[] = {{"CarCrashSound", SoundGroup::Effects, 0.25f},
                        {"sportEngineSound", SoundGroup::Engine, 0.5f},
                        {"sportEngineLoadSound", SoundGroup::Engine, 0.5f},
                        {"buttonsClickSound", SoundGroup::Effects, 0.25f}};
  for (const Case& c : cases) {
    EXPECT_EQ(groupOfClip(c.clip), c.group) << c.clip;
    EXPECT_EQ(groupGain(v, groupOfClip(c.clip)), c.gain) << c.clip;
  }
  EXPECT_EQ(groupGain(v, SoundGroup::Music), 0.75f);
  Volumes muted = v;
  muted.muted = true;
  for (SoundGroup g : {SoundGroup::Effects, SoundGroup::Engine, SoundGroup::Music})
    EXPECT_EQ(groupGain(muted, g), 0);
}

}  // namespace
}  // namespace lr
