// How the front end turns the game's sound controls into what is heard, kept apart from OpenAL so
// that tests can hold it to its numbers: the engine voice's wider pitch and its load layer, the
// volume groups (effects, engine, music, mute) and the music's ducking.
#pragma once

#include <string_view>

namespace lr {

// The sound controller's engine pitch spread so that each gear sweeps more than an octave: a
// power curve round the engine's middle pitch, so a ratio r of the controller's pitch becomes
// r^spread. The engines' curves differ (the muscle engine starts high and moves least), so each
// loop has its own pivot and spread. Rising with the controller's pitch; kept within 0.2..4.
// A clip that is no engine loop keeps the controller's pitch.
float spreadEnginePitch(std::string_view engineClip, float controllerPitch);

// The engine's two layers at a load from 0 (coasting) to 1 (pulling): the steady loop gives way
// a little and the harder, rougher load loop comes in. Both gains are factors of the source's own
// volume.
struct EngineLayers {
  float steady = 1;
  float load = 0;
};
EngineLayers engineLayers(float load);

// Eases a value towards a target at `ratePerSecond` of full scale.
float easeTowards(float value, float target, float ratePerSecond, float dtSeconds);

// The volume groups of the settings, 0..1 each.
struct Volumes {
  float effects = 1;
  float engine = 1;
  float music = 1;
  bool muted = false;
};
enum class SoundGroup { Effects, Engine, Music };
// The engine loops (and their load layers) are the engine group; the rest are effects.
SoundGroup groupOfClip(std::string_view clipName);
float groupGain(const Volumes& volumes, SoundGroup group);

// The music's level under the results count-up (a factor of the music volume).
inline constexpr float kMusicDuckedGain = 0.3f;

// The load layer of an engine loop ("sedanEngineSound" -> "sedanEngineLoadSound"); empty for a
// clip that is no engine loop.
std::string_view engineLoadClipOf(std::string_view engineClip);

}  // namespace lr
