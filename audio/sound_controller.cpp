/*
 * Plays the game's sound effects and turns the player car's engine speed into the pitch and volume
 * of a looping source. At start, on a road level, the selected car's name picks a clip and four
 * curve numbers from a fixed table, and the physics step then evaluates that curve. Cues first
 * record an event and then go through one null-checked helper, except the woosh and the skid,
 * which have sources of their own. The skid keeps its last state and volume so that repeated calls
 * do not flood the event record.
 */
#include "audio/sound_controller.h"

#include <array>

#include "core/math.h"
#include "core/random.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "shared/car_state.h"
#include "shared/selection_state.h"

namespace lr {

Ref<SoundController> SoundController::Static;

namespace {

// Build positions up to this one are the splash and the menu; the road levels follow.
constexpr int kLastMenuSceneIndex = 1;
// Limits applied to the pitch sent to the engine source; the pitch field itself keeps the
// unlimited value.
constexpr float kMinEnginePitch = 0.4f;
constexpr float kMaxEnginePitch = 2.5f;

// The clip is a pointer to member, so one constant table serves whichever controller instance it
// is later applied to.
struct EngineTableRow {
  const char* carName;  // nullptr: the car name is not set
  std::shared_ptr<AudioClip> SoundController::*clip;
  float pitchDivision, volumeDivision, basePitch, baseVolume;
};

// The numbers are in the order pitch divisor, volume divisor, base pitch, base volume. For kSedan
// at 3000 RPM, pitch is 0.1 + 3000/6000 = 0.6 and volume is 0.3 + 3000/10000 = 0.6.
constexpr float kSedan[4] = {6000, 10000, 0.1f, 0.3f};
constexpr float kSport[4] = {4800, 20000, 0.1f, 0.2f};
constexpr float kMuscle[4] = {4000, 18000, 0.45f, 0.3f};

// Names are compared exactly, including case. A car missing from this table gets no clip or curve
// from onStart.
const std::array<EngineTableRow, 7> kEngineTable = {{
    {"", &SoundController::sedanEngineSound, kSedan[0], kSedan[1], kSedan[2], kSedan[3]},
    {"Classic", &SoundController::sedanEngineSound, kSedan[0], kSedan[1], kSedan[2], kSedan[3]},
    {"BMW", &SoundController::sedanEngineSound, kSedan[0], kSedan[1], kSedan[2], kSedan[3]},
    {"Mitsu", &SoundController::sedanEngineSound, kSedan[0], kSedan[1], kSedan[2], kSedan[3]},
    {"Lambo", &SoundController::sportEngineSound, kSport[0], kSport[1], kSport[2], kSport[3]},
    {"Mustang", &SoundController::muscleEngineSound, kMuscle[0], kMuscle[1], kMuscle[2], kMuscle[3]},
    {"Truck", &SoundController::muscleEngineSound, kMuscle[0], kMuscle[1], kMuscle[2], kMuscle[3]},
}};

}  // namespace

// On false, row is left untouched, so the caller must check the result before using it.
bool SoundController::engineRowFor(const std::string& carName, EngineRow& row) {
  for (const EngineTableRow& r : kEngineTable) {
    if (carName != r.carName) continue;
    row = EngineRow{r.clip, r.pitchDivision, r.volumeDivision, r.basePitch, r.baseVolume};
    return true;
  }
  return false;
}

bool SoundController::inMenuScene() const {
  return services().scenes().activeSceneIndex() <= kLastMenuSceneIndex;
}

// Volume goes to zero first, so a loop started here stays silent until onPhysicsStep computes a
// real level. If the car name is unknown, the curve fields keep the values they had; with their
// default zero divisors the engine stays silent.
void SoundController::onStart() {
  if (boostAudioControl) boostAudioControl->volume = 0;
  RPM = 0;
  if (!inMenuScene()) {
    EngineRow row{};
    if (engineRowFor(SelectionState::carTransformName, row)) {
      rpmPitchDivisionFactor = row.rpmPitchDivisionFactor;
      rpmVolumeDivisionFactor = row.rpmVolumeDivisionFactor;
      basePitch = row.basePitch;
      baseVolume = row.baseVolume;
      if (AudioSource* engine = boostAudioControl.get()) {
        // Resolves the table's pointer to member against this controller, giving its own clip for
        // the chosen engine.
        engine->clip = this->*row.clip;
        // The loop was started (if at all) before its clip was chosen; start it with the clip.
        if (engine->loop && engine->isActiveAndEnabled() && engine->clip) engine->play();
      }
    }
  }
  // Published in menu scenes too, and only after the engine setup above is done.
  Static = this;
  if (inMenuScene()) {
    if (boostAudioControl) boostAudioControl->volume = 0;
    if (BgSoundsObj) BgSoundsObj->setActive(false);
  }
}

// Copies the shared engine speed, evaluates the linear curve, then writes limited values to the
// source. The pitch, volume and RPM fields are updated even when no engine source is assigned.
void SoundController::onPhysicsStep() {
  RPM = CarState::RPM;
  // The engine curve is set only for a known car on a road level; elsewhere the engine is silent.
  const bool hasCurve = !inMenuScene() && rpmPitchDivisionFactor != 0 && rpmVolumeDivisionFactor != 0;
  // The non-zero divisor test in hasCurve protects the two divisions below. A speed of zero or
  // less also takes the silent branch.
  if (RPM > 0 && hasCurve) {
    pitch = basePitch + RPM / rpmPitchDivisionFactor;
    volume = baseVolume + RPM / rpmVolumeDivisionFactor;
  } else {
    // Silence comes from the zero volume: the pitch of 0 is still raised to 0.4 before it reaches
    // the source.
    pitch = 0;
    volume = 0;
  }
  if (AudioSource* engine = boostAudioControl.get()) {
    // With the kSport numbers at 12000 RPM, pitch is 0.1 + 2.5 = 2.6 and is cut to 2.5, while
    // volume is 0.2 + 0.6 = 0.8 and passes unchanged.
    engine->volume = Clamp01(volume);
    engine->pitch = Clamp(pitch, kMinEnginePitch, kMaxEnginePitch);
  }
}

// A missing clip or source makes the cue silent instead of failing; callers have already recorded
// their event by then.
void SoundController::playOnGeneric(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (clip && genericAudioSource) genericAudioSource->playOneShot(clip, volumeScale);
}

void SoundController::PlayButtonClickSound() {
  // Recorded before the scene check, so a click on a road level leaves an event although nothing
  // is played.
  services().events().record("sound", "PlayButtonClickSound");
  if (inMenuScene()) playOnGeneric(buttonsClickSound, 1);
}

void SoundController::PlayPaintWheelClickSound() {
  services().events().record("sound", "PlayPaintWheelClickSound");
  if (inMenuScene()) playOnGeneric(paintWheelsClickSound, 1);
}

void SoundController::PlayCheckpointSound() {
  services().events().record("sound", "PlayCheckpointSound");
  playOnGeneric(checkpointSound, 2);
}

void SoundController::PlayCarCrashSound() {
  services().events().record("sound", "PlayCarCrashSound");
  playOnGeneric(CarCrashSound, 1.5f);
}

void SoundController::PlayAccidentCarHornSound() {
  services().events().record("sound", "PlayAccidentCarHornSound");
  // The draw is made before playOnGeneric checks clip and source, so it happens even when nothing
  // can be played.
  playOnGeneric(Random::range(0, 1) == 0 ? AccidentCarHornSound : AccidentCarHornSound2, 1);
}

void SoundController::PlayTrafficCarBump() {
  services().events().record("sound", "PlayTrafficCarBump");
  playOnGeneric(TrafficCarBump, 1.5f);
}

void SoundController::PlayRoadSideBump() {
  services().events().record("sound", "PlayRoadSideBump");
  playOnGeneric(RoadSideBump, 1);
}

void SoundController::playCoinHit() {
  services().events().record("sound", "playCoinHit");
  playOnGeneric(coinHitSound, 3);
}

void SoundController::playCoinHit2() {
  services().events().record("sound", "playCoinHit2");
  playOnGeneric(coinHitSound2, 1);
}

void SoundController::playPoliceSound() {
  services().events().record("sound", "playPoliceSound");
  playOnGeneric(PoliceSound, 1);
}

void SoundController::playIceCreamTruckSound() {
  services().events().record("sound", "playIceCreamTruckSound");
  playOnGeneric(IceCreamTruckSound, 3);
}

void SoundController::PlaySlider() {
  services().events().record("sound", "PlaySlider");
  playOnGeneric(Slider, 1);
}

void SoundController::PlayShiftGearSound() {
  services().events().record("sound", "PlayShiftGearSound");
  playOnGeneric(shiftGearSound, 2);
}

void SoundController::PlayOvertakeWooshSound(float /*volume: the woosh always plays at 2.5*/) {
  services().events().record("sound", "PlayOvertakeWooshSound");
  AudioSource* woosh = overtakesWooshAudioControl.get();
  if (!woosh) return;
  // Varies the pitch so that successive overtakes sound different. The early return above means
  // that no draw is made without a source.
  woosh->pitch = Random::rangeFloat(0.8f, 1.6f);
  if (OvertakeWooshSound) woosh->playOneShot(OvertakeWooshSound, 2.5f);
}

void SoundController::StopOvertakeWooshSound() {
  services().events().record("sound", "StopOvertakeWooshSound");
  if (overtakesWooshAudioControl) overtakesWooshAudioControl->mute = true;
}

// An event is recorded when the loop was not already playing or the volume differs exactly from
// the last one: calls with 0.5, 0.5, 0.7 after a stop record two events. The source is updated on
// every call.
void SoundController::PlaySkidMarkSound(float volume) {
  if (skidState_ != SkidState::Playing || skidVolume_ != volume)
    services().events().record("sound", "PlaySkidMarkSound", {{"volume", static_cast<double>(volume)}});
  skidState_ = SkidState::Playing;
  skidVolume_ = volume;
  // The loop is only unmuted here, not started, so it must already be running to be heard.
  if (AudioSource* skid = brakesAudioControl.get()) {
    skid->volume = volume;
    skid->mute = false;
  }
}

void SoundController::StopSkidMarkSound() {
  // The initial Unknown state also differs from Stopped, so the first stop is recorded even if no
  // skid was ever played.
  if (skidState_ != SkidState::Stopped) services().events().record("sound", "StopSkidMarkSound");
  skidState_ = SkidState::Stopped;
  if (brakesAudioControl) brakesAudioControl->mute = true;
}

// Ties each name to a member, so a string here must change together with whatever data refers to
// it. The computed pitch, volume and RPM are not registered; the four curve numbers are, but
// onStart overwrites them for a known car on a road level.
void SoundController::reflect(Reflect<SoundController>& r) {
  r.field("Slider", &SoundController::Slider)
      .field("buttonsClickSound", &SoundController::buttonsClickSound)
      .field("paintWheelsClickSound", &SoundController::paintWheelsClickSound)
      .field("CarCrashSound", &SoundController::CarCrashSound)
      .field("OvertakeWooshSound", &SoundController::OvertakeWooshSound)
      .field("PoliceSound", &SoundController::PoliceSound)
      .field("IceCreamTruckSound", &SoundController::IceCreamTruckSound)
      .field("TrafficCarBump", &SoundController::TrafficCarBump)
      .field("RoadSideBump", &SoundController::RoadSideBump)
      .field("AccidentCarHornSound", &SoundController::AccidentCarHornSound)
      .field("AccidentCarHornSound2", &SoundController::AccidentCarHornSound2)
      .field("checkpointSound", &SoundController::checkpointSound)
      .field("coinHitSound", &SoundController::coinHitSound)
      .field("coinHitSound2", &SoundController::coinHitSound2)
      .field("shiftGearSound", &SoundController::shiftGearSound)
      .field("sedanEngineSound", &SoundController::sedanEngineSound)
      .field("muscleEngineSound", &SoundController::muscleEngineSound)
      .field("sportEngineSound", &SoundController::sportEngineSound)
      .field("boostAudioControl", &SoundController::boostAudioControl)
      .field("brakesAudioControl", &SoundController::brakesAudioControl)
      .field("overtakesWooshAudioControl", &SoundController::overtakesWooshAudioControl)
      .field("genericAudioSource", &SoundController::genericAudioSource)
      .field("BgSoundsObj", &SoundController::BgSoundsObj)
      .field("overtakesGameObject", &SoundController::overtakesGameObject)
      .field("rpmPitchDivisionFactor", &SoundController::rpmPitchDivisionFactor)
      .field("rpmVolumeDivisionFactor", &SoundController::rpmVolumeDivisionFactor)
      .field("basePitch", &SoundController::basePitch)
      .field("baseVolume", &SoundController::baseVolume);
  // Cues are registered by name as well; a new cue that has to be reachable by name needs its own
  // entry here.
  r.method("PlayButtonClickSound", &SoundController::PlayButtonClickSound)
      .method("PlayPaintWheelClickSound", &SoundController::PlayPaintWheelClickSound)
      .method("PlayCheckpointSound", &SoundController::PlayCheckpointSound)
      .method("PlayCarCrashSound", &SoundController::PlayCarCrashSound)
      .method("PlayAccidentCarHornSound", &SoundController::PlayAccidentCarHornSound)
      .method("PlayTrafficCarBump", &SoundController::PlayTrafficCarBump)
      .method("PlayRoadSideBump", &SoundController::PlayRoadSideBump)
      .method("playCoinHit", &SoundController::playCoinHit)
      .method("playCoinHit2", &SoundController::playCoinHit2)
      .method("playPoliceSound", &SoundController::playPoliceSound)
      .method("playIceCreamTruckSound", &SoundController::playIceCreamTruckSound)
      .method("PlaySlider", &SoundController::PlaySlider)
      .method("PlayShiftGearSound", &SoundController::PlayShiftGearSound)
      .method("PlayOvertakeWooshSound", &SoundController::PlayOvertakeWooshSound)
      .method("StopOvertakeWooshSound", &SoundController::StopOvertakeWooshSound)
      .method("PlaySkidMarkSound", &SoundController::PlaySkidMarkSound)
      .method("StopSkidMarkSound", &SoundController::StopSkidMarkSound);
}

}  // namespace lr
