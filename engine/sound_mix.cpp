/*
 * Maps clip names, controller pitch, engine load and volume settings to pitches, gains and other
 * clip names. Nothing here keeps state, so calls can come in any order, and the caller of
 * easeTowards() has to hold the eased value between steps.
 */
#include "engine/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {
struct Spread {
  std::string_view clip;
  float pivot;   // the controller's pitch in the middle of a gear
  float spread;  // exponent
};
// The pivots are the controller's pitch at about 3300 rpm on each curve of the sound controller.
constexpr Spread kSpreads[] = {
    {"sedanEngineSound", 0.65f, 1.8f}, {"sportEngineSound", 0.79f, 1.8f}, {"muscleEngineSound", 1.28f, 2.3f}};
}  // namespace

float spreadEnginePitch(std::string_view clip, float controllerPitch) {
  for (const Spread& s : kSpreads) {
    if (clip != s.clip) continue;
    // The negated test also catches NaN, which clamp would let through.
    if (!(controllerPitch > 0)) return 0.2f;
    // For the sedan loop 0.65 gives 1, and 1.3 gives 2^1.8, about 3.48.
    return std::clamp(std::pow(controllerPitch / s.pivot, s.spread), 0.2f, 4.0f);
  }
  return controllerPitch;
}

EngineLayers engineLayers(float load) {
  const float l = std::clamp(load, 0.0f, 1.0f);
  return {1.0f - 0.35f * l, 0.85f * l};
}

float easeTowards(float value, float target, float ratePerSecond, float dtSeconds) {
  const float step = ratePerSecond * std::max(dtSeconds, 0.0f);
  // Landing on the target within one step prevents overshoot: 0.95 towards 1 with a step of 0.1
  // gives 1.
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

SoundGroup groupOfClip(std::string_view name) {
  const bool engine = name.ends_with("EngineSound") || name.ends_with("EngineLoadSound");
  return engine ? SoundGroup::Engine : SoundGroup::Effects;
}

float groupGain(const Volumes& v, SoundGroup group) {
  if (v.muted) return 0;
  const float g = group == SoundGroup::Engine ? v.engine : group == SoundGroup::Music ? v.music : v.effects;
  return std::clamp(g, 0.0f, 1.0f);
}

std::string_view engineLoadClipOf(std::string_view clip) {
  if (clip == "sedanEngineSound") return "sedanEngineLoadSound";
  if (clip == "muscleEngineSound") return "muscleEngineLoadSound";
  if (clip == "sportEngineSound") return "sportEngineLoadSound";
  return {};
}

}  // namespace lr
