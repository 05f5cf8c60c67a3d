// The player's own settings, kept in the profile under keys of their own ("settings/..."), each
// with the default that makes a profile without them behave as the game always has: full volumes,
// no mute, the tilt steering as it comes from the device, graphics at "auto", no frame-rate
// readout, vibration on. Read fresh from the store, so a change applies from the next frame.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace lr {

namespace settings {
inline constexpr std::string_view kEffectsVolume = "settings/effectsVolume";  // int percent 0..100
inline constexpr std::string_view kEngineVolume = "settings/engineVolume";
inline constexpr std::string_view kMusicVolume = "settings/musicVolume";
inline constexpr std::string_view kMute = "settings/mute";          // 0 / 1
inline constexpr std::string_view kSteering = "settings/steering";  // text "tilt" / "touch"; absent: auto
inline constexpr std::string_view kTiltSensitivity = "settings/tiltSensitivity";  // int percent 50..200
inline constexpr std::string_view kTiltNeutral = "settings/tiltNeutral";          // int thousandths of a g
inline constexpr std::string_view kQuality = "settings/quality";      // text auto / high / medium / low
inline constexpr std::string_view kShowFps = "settings/showFps";      // 0 / 1
inline constexpr std::string_view kVibration = "settings/vibration";  // 0 / 1, default 1
}  // namespace settings

inline constexpr int kMinTiltSensitivity = 50, kMaxTiltSensitivity = 200;

enum class SteeringMode { Auto, Tilt, Touch };
enum class Quality { Auto, High, Medium, Low };

struct PlayerSettings {
  int effectsVolume = 100, engineVolume = 100, musicVolume = 100;  // percent
  bool mute = false;
  SteeringMode steering = SteeringMode::Auto;
  int tiltSensitivity = 100;  // percent of today's feel
  int tiltNeutral = 0;        // thousandths of a g: the tilt that steers straight
  Quality quality = Quality::Auto;
  bool showFps = false;
  bool vibration = true;
};

// Values out of range are brought into it; unknown texts read as the default.
inline PlayerSettings readPlayerSettings(const SettingsStore& s) {
  auto percent = [&s](std::string_view key, int fallback, int low, int high) {
    return std::clamp(s.getInt(key, fallback), low, high);
  };
  PlayerSettings p;
  p.effectsVolume = percent(settings::kEffectsVolume, 100, 0, 100);
  p.engineVolume = percent(settings::kEngineVolume, 100, 0, 100);
  p.musicVolume = percent(settings::kMusicVolume, 100, 0, 100);
  p.mute = s.getInt(settings::kMute, 0) != 0;
  const std::string steering = s.getString(settings::kSteering, "");
  p.steering = steering == "tilt"    ? SteeringMode::Tilt
               : steering == "touch" ? SteeringMode::Touch
                                     : SteeringMode::Auto;
  p.tiltSensitivity = percent(settings::kTiltSensitivity, 100, kMinTiltSensitivity, kMaxTiltSensitivity);
  p.tiltNeutral = percent(settings::kTiltNeutral, 0, -1000, 1000);
  const std::string quality = s.getString(settings::kQuality, "");
  p.quality = quality == "high"     ? Quality::High
              : quality == "medium" ? Quality::Medium
              : quality == "low"    ? Quality::Low
                                    : Quality::Auto;
  p.showFps = s.getInt(settings::kShowFps, 0) != 0;
  p.vibration = s.getInt(settings::kVibration, 1) != 0;
  return p;
}

inline std::string_view qualityName(Quality q) {
  return q == Quality::High ? "high" : q == Quality::Medium ? "medium" : q == Quality::Low ? "low" : "auto";
}

// The 3D scene's internal resolution scale of a quality (auto starts at full scale; the renderer
// may lower it to hold the frame rate).
inline float resolutionScaleOf(Quality q) {
  return q == Quality::Medium ? 0.7f : q == Quality::Low ? 0.5f : 1.0f;
}

}  // namespace lr
