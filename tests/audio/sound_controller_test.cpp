// The sound controller: the engine table and curve, and the rules of its cues.
#include <gtest/gtest.h>

#include <set>

#include "../playercar/car_test_world.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "tests/support/case_names.h"

using namespace lr;
using lrtest::CarWorldTest;

namespace {

nlohmann::json soundScene() { return nlohmann::json::array({{{"template", "Audio/SoundController"}}}); }

class Sounds : public CarWorldTest {
 protected:
  // Starts the scene with the given car and returns its sound controller. The car name is set
  // before the start and one frame runs afterwards, so the controller has made its engine choice
  // by the time a test looks at it.
  SoundController& controllerIn(const std::string& scene, const std::string& carName = "") {
    carSelection::carTransformName = carName;
    start(scene, soundScene());
    frames(1);
    EXPECT_TRUE(SoundController::Static);
    return *SoundController::Static;
  }
  // Counts by clip name alone, whichever source played the clip. Tests that need a fresh count
  // clear audio.shots first.
  int shotsOf(const std::string& clip) const {
    int n = 0;
    for (const auto& s : audio.shots)
      if (s.clip == clip) ++n;
    return n;
  }
};

// One row of the engine table. Above zero RPM the curve is base + RPM / division, for pitch and
// volume alike, so a smaller division makes the sound rise faster.
struct EngineCase {
  const char* car;
  const char* clip;
  float pitchDivision, volumeDivision, basePitch, baseVolume;
};

class EngineTable : public Sounds, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineTable, TheChosenCarPicksItsEngineLoopAndCurve) {
  const EngineCase c = GetParam();
  SoundController& s = controllerIn("highway", c.car);
  ASSERT_TRUE(s.boostAudioControl->clip);
  EXPECT_EQ(s.boostAudioControl->clip->name, c.clip);
  EXPECT_EQ(s.rpmPitchDivisionFactor, c.pitchDivision);
  EXPECT_EQ(s.rpmVolumeDivisionFactor, c.volumeDivision);
  EXPECT_EQ(s.basePitch, c.basePitch);
  EXPECT_EQ(s.baseVolume, c.baseVolume);
}

// An empty car name, meaning no choice was made, gets the same row as Classic. It is labelled
// NoCar because GoogleTest does not accept an empty test name.
INSTANTIATE_TEST_SUITE_P(
    Cars, EngineTable,
    ::testing::Values(EngineCase{"", "sedanEngineSound", 6000, 10000, 0.1f, 0.3f},
                      EngineCase{"Classic", "sedanEngineSound", 6000, 10000, 0.1f, 0.3f},
                      EngineCase{"BMW", "sedanEngineSound", 6000, 10000, 0.1f, 0.3f},
                      EngineCase{"Mitsu", "sedanEngineSound", 6000, 10000, 0.1f, 0.3f},
                      EngineCase{"Lambo", "sportEngineSound", 4800, 20000, 0.1f, 0.2f},
                      EngineCase{"Mustang", "muscleEngineSound", 4000, 18000, 0.45f, 0.3f},
                      EngineCase{"Truck", "muscleEngineSound", 4000, 18000, 0.45f, 0.3f}),
    [](const auto& info) { return lrtest::caseName(*info.param.car ? info.param.car : "NoCar"); });

TEST_F(Sounds, AnUnknownCarNameLeavesTheEngineSilent) {
  SoundController& s = controllerIn("highway", "truck");  // names match exactly
  EXPECT_EQ(s.rpmPitchDivisionFactor, 0);
  CarController::RPM = 3000;
  frames(1);
  // With no matching row the division factors stay 0. Dividing 3000 by 0 would give infinity and,
  // once limited, full volume, so the controller has to treat this case apart. The source then
  // rests at volume 0 and the lowest pitch, 0.4.
  EXPECT_EQ(s.boostAudioControl->volume, 0);
  EXPECT_EQ(s.boostAudioControl->pitch, 0.4f);
}

struct CurveCase {
  const char* car;
  float rpm;
  float pitch;         // as computed
  float sourcePitch;   // limited to 0.4..2.5
  float sourceVolume;  // limited to 0..1
};

class EngineCurve : public Sounds, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(EngineCurve, PitchAndVolumeFollowTheEngineSpeed) {
  const CurveCase c = GetParam();
  SoundController& s = controllerIn("highway", c.car);
  CarController::RPM = c.rpm;
  frames(1);
  // The controller's own pitch field keeps the computed value; only the value handed to the audio
  // source is limited.
  EXPECT_NEAR(s.pitch, c.pitch, 1e-3f);
  EXPECT_NEAR(s.boostAudioControl->pitch, c.sourcePitch, 1e-3f);
  EXPECT_NEAR(s.boostAudioControl->volume, c.sourceVolume, 1e-3f);
}

// Classic at 3000 gives pitch 0.1 + 3000/6000 = 0.6 and volume 0.3 + 3000/10000 = 0.6. Lambo at
// 20000 gives pitch 0.1 + 4.1667 = 4.2667, limited to 2.5, and volume 0.2 + 1 = 1.2, limited to 1.
// At zero or negative RPM the base values are not added: pitch and volume are 0, and the source
// pitch stops at 0.4.
INSTANTIATE_TEST_SUITE_P(Examples, EngineCurve,
                         ::testing::Values(CurveCase{"Classic", 3000, 0.6f, 0.6f, 0.6f},
                                           CurveCase{"Mustang", 6000, 1.95f, 1.95f, 0.6333f},
                                           CurveCase{"Lambo", 20000, 4.2667f, 2.5f, 1},
                                           CurveCase{"Lambo", 0, 0, 0.4f, 0},
                                           CurveCase{"BMW", -50, 0, 0.4f, 0}),
                         [](const auto& info) {
                           return lrtest::caseName(info.param.car, "Rpm", info.param.rpm);
                         });

TEST_F(Sounds, InTheMenuTheEngineIsSilentAndTheAmbienceHidden) {
  SoundController& s = controllerIn("MainMenu", "Lambo");
  EXPECT_FALSE(s.BgSoundsObj->activeSelf());
  // A car is chosen, yet the menu leaves the factors at 0, so even 5000 RPM makes no engine sound.
  EXPECT_EQ(s.rpmPitchDivisionFactor, 0);
  CarController::RPM = 5000;
  frames(1);
  EXPECT_EQ(s.boostAudioControl->volume, 0);

  // The RPM and the car name are statics that outlive a scene, so they are reset before the second
  // start.
  lrtest::resetGameStatics();
  SoundController& level = controllerIn("City", "Lambo");
  EXPECT_TRUE(level.BgSoundsObj->activeSelf());
}

TEST_F(Sounds, ButtonClicksPlayOnlyInMenuScenes) {
  // Each pair holds a scene and the number of shots expected from one click there.
  for (auto [scene, plays] :
       {std::pair{"MainMenu", 1}, std::pair{"Splash", 1}, std::pair{"highway", 0}, std::pair{"Desert3", 0}}) {
    SCOPED_TRACE(scene);
    lrtest::resetGameStatics();
    audio.shots.clear();
    events.clear();
    SoundController& s = controllerIn(scene);
    s.PlayButtonClickSound();
    s.PlayPaintWheelClickSound();
    EXPECT_EQ(shotsOf("buttonsClickSound"), plays);
    EXPECT_EQ(shotsOf("paintWheelsClickSound"), plays);
    // The call is recorded as an event in every scene, also where no clip is played. Events are
    // cleared each round, so the count covers this scene only.
    EXPECT_EQ(countEvents("sound", "PlayButtonClickSound"), 1);
  }
}

TEST_F(Sounds, EachCuePlaysItsClipOnceAtItsVolumeScale) {
  struct Cue {
    // A pointer to member lets one loop call every cue by the same steps.
    void (SoundController::*play)();
    const char* name;
    const char* clip;
    float scale;
  };
  const Cue cues[] = {
      {&SoundController::PlayCheckpointSound, "PlayCheckpointSound", "checkpointSound", 2},
      {&SoundController::PlayCarCrashSound, "PlayCarCrashSound", "CarCrashSound", 1.5f},
      {&SoundController::PlayTrafficCarBump, "PlayTrafficCarBump", "TrafficCarBump", 1.5f},
      {&SoundController::PlayRoadSideBump, "PlayRoadSideBump", "RoadSideBump", 1},
      {&SoundController::playCoinHit, "playCoinHit", "coinHitSound", 3},
      {&SoundController::playCoinHit2, "playCoinHit2", "coinHitSound2", 1},
      {&SoundController::playPoliceSound, "playPoliceSound", "PoliceSound", 1},
      {&SoundController::playIceCreamTruckSound, "playIceCreamTruckSound", "IceCreamTruckSound", 3},
      {&SoundController::PlaySlider, "PlaySlider", "Slider", 1},
      {&SoundController::PlayShiftGearSound, "PlayShiftGearSound", "shiftGearSound", 2},
  };
  SoundController& s = controllerIn("highway");
  const float sourceVolume = s.genericAudioSource->volume;
  for (const Cue& cue : cues) {
    // Cleared for each cue, so that shots[0] below is the shot of this cue and a second one would
    // be noticed.
    audio.shots.clear();
    (s.*cue.play)();
    ASSERT_EQ(audio.shots.size(), 1u) << cue.name;
    EXPECT_EQ(audio.shots[0].clip, cue.clip);
    EXPECT_EQ(audio.shots[0].source, "GenericSound");
    EXPECT_NEAR(audio.shots[0].volume, sourceVolume * cue.scale, 1e-6f) << cue.name;
    // Events are not cleared in this loop; the count is still 1 because each cue records its own
    // name.
    EXPECT_EQ(countEvents("sound", cue.name), 1);
  }
}

TEST_F(Sounds, TheHornPlaysOneOfItsTwoClipsPerCall) {
  SoundController& s = controllerIn("highway");
  // The clip is picked at random. If both are equally likely, 60 calls miss one of them with a
  // chance of 2 in 2^60, so the two checks for more than zero do not fail by bad luck.
  for (int i = 0; i < 60; ++i) s.PlayAccidentCarHornSound();
  EXPECT_EQ(audio.shots.size(), 60u);
  EXPECT_GT(shotsOf("AccidentCarHornSound"), 0);
  EXPECT_GT(shotsOf("AccidentCarHornSound2"), 0);
  EXPECT_EQ(shotsOf("AccidentCarHornSound") + shotsOf("AccidentCarHornSound2"), 60);
}

TEST_F(Sounds, TheWooshPlaysAtARandomPitchAndAFixedVolumeScale) {
  SoundController& s = controllerIn("highway");
  const float sourceVolume = s.overtakesWooshAudioControl->volume;
  std::set<float> pitches;
  // The argument has no influence: 4, 0 and 100 must all give the same volume scale and the same
  // pitch range.
  for (float argument : {4.0f, 0.0f, 100.0f}) {
    for (int i = 0; i < 40; ++i) {
      audio.shots.clear();
      s.PlayOvertakeWooshSound(argument);
      ASSERT_EQ(audio.shots.size(), 1u);
      EXPECT_EQ(audio.shots[0].source, "WooshSound");
      EXPECT_EQ(audio.shots[0].clip, "OvertakeWooshSound");
      EXPECT_NEAR(audio.shots[0].volume, sourceVolume * 2.5f, 1e-6f);
      EXPECT_GE(audio.shots[0].pitch, 0.8f);
      EXPECT_LE(audio.shots[0].pitch, 1.6f);
      pitches.insert(audio.shots[0].pitch);
    }
  }
  // 120 draws must give more than ten different pitches, which rules out a fixed pitch or a short
  // list of them.
  EXPECT_GT(pitches.size(), 10u);
  s.StopOvertakeWooshSound();
  EXPECT_TRUE(s.overtakesWooshAudioControl->mute);
}

TEST_F(Sounds, TheSkidLoopIsSwitchedByMutingAndRecordedOnlyWhenItChanges) {
  SoundController& s = controllerIn("highway");
  AudioSource& skid = *s.brakesAudioControl;
  EXPECT_TRUE(skid.mute);
  // Only the first of the five equal calls changes anything, so it alone is recorded. The call
  // with 2.5 changes the volume and adds the second PlaySkidMarkSound event counted below.
  for (int i = 0; i < 5; ++i) s.PlaySkidMarkSound(0.4f);
  EXPECT_FALSE(skid.mute);
  EXPECT_EQ(skid.volume, 0.4f);
  s.PlaySkidMarkSound(2.5f);
  // The skid volume is stored as given, even above 1, unlike the engine volume, which is limited
  // to 0..1.
  EXPECT_EQ(skid.volume, 2.5f);
  for (int i = 0; i < 5; ++i) s.StopSkidMarkSound();
  EXPECT_TRUE(skid.mute);
  EXPECT_EQ(countEvents("sound", "PlaySkidMarkSound"), 2);
  EXPECT_EQ(countEvents("sound", "StopSkidMarkSound"), 1);
}

TEST(SoundControllerTable, NamesMatchExactlyInTableOrder) {
  SoundController::EngineRow row{};
  EXPECT_TRUE(SoundController::engineRowFor("Lambo", row));
  // The row names its clip by pointer to a controller member, so the table can be searched without
  // a controller object.
  EXPECT_EQ(row.clip, &SoundController::sportEngineSound);
  // A name that merely begins with a known car does not match, nor does one that differs in case.
  EXPECT_FALSE(SoundController::engineRowFor("Lambo(Clone)", row));
  EXPECT_FALSE(SoundController::engineRowFor("classic", row));
}

}  // namespace
