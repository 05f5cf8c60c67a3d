// One per scene: owns the game's clips and four audio sources, offers one operation per sound cue
// (each recorded as a "sound" event), and drives the player car's engine sound from its engine
// speed in every physics step.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;
struct AudioClip;
class AudioSource;

class SoundController : public Component {
 public:
  static Ref<SoundController> Static;  // the controller of the current scene (set at its start)

  // Clips.
  std::shared_ptr<AudioClip> Slider, buttonsClickSound, paintWheelsClickSound, CarCrashSound,
      OvertakeWooshSound, PoliceSound, IceCreamTruckSound, TrafficCarBump, RoadSideBump, AccidentCarHornSound,
      AccidentCarHornSound2, checkpointSound, coinHitSound, coinHitSound2, shiftGearSound, sedanEngineSound,
      muscleEngineSound, sportEngineSound;

  // Sources.
  Ref<AudioSource> boostAudioControl;           // the engine loop
  Ref<AudioSource> brakesAudioControl;          // the tyre-skid loop, switched by muting
  Ref<AudioSource> overtakesWooshAudioControl;  // the overtake woosh
  Ref<AudioSource> genericAudioSource;          // every other cue

  ObjectRef BgSoundsObj;          // level ambience; hidden in menu scenes
  ObjectRef overtakesGameObject;  // template of the floating overtake text (used by traffic)

  float rpmPitchDivisionFactor = 0;   // engine speed per unit of pitch
  float rpmVolumeDivisionFactor = 0;  // engine speed per unit of volume
  float basePitch = 0;
  float baseVolume = 0;
  float pitch = 0;  // last computed, before the pitch limit
  float volume = 0;
  float RPM = 0;  // engine speed read in the last physics step

  void onStart() override;
  void onPhysicsStep() override;

  // Cues.
  void PlayButtonClickSound();
  void PlayPaintWheelClickSound();
  void PlayCheckpointSound();
  void PlayCarCrashSound();
  void PlayAccidentCarHornSound();
  void PlayTrafficCarBump();
  void PlayRoadSideBump();
  void playCoinHit();
  void playCoinHit2();
  void playPoliceSound();
  void playIceCreamTruckSound();
  void PlaySlider();
  void PlayShiftGearSound();
  void PlayOvertakeWooshSound(float volume);
  void StopOvertakeWooshSound();
  void PlaySkidMarkSound(float volume);
  void StopSkidMarkSound();

  // The engine row for a car name: clip and the four curve numbers. False for an unknown name.
  struct EngineRow {
    std::shared_ptr<AudioClip> SoundController::*clip;
    float rpmPitchDivisionFactor, rpmVolumeDivisionFactor, basePitch, baseVolume;
  };
  static bool engineRowFor(const std::string& carName, EngineRow& row);

  static void reflect(Reflect<SoundController>& r);

 private:
  bool inMenuScene() const;
  void playOnGeneric(const std::shared_ptr<AudioClip>& clip, float volumeScale);
  // The skid cues come every physics step; only a change of the skid loop is recorded.
  enum class SkidState { Unknown, Playing, Stopped };
  SkidState skidState_ = SkidState::Unknown;
  float skidVolume_ = 0;
};

}  // namespace lr
