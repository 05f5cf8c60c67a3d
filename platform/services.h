// The services one running game offers its components. Every component reaches them through
// Component::services(); the engine implements them, and tests create several engines side by side,
// so no game code reaches a service through a global.
#pragma once

namespace lr {

class SceneManager;
class Time;
class Input;
class VirtualInput;
class Physics;
class SettingsStore;
class Log;
class Tweens;
class AdsService;
class VideoAdsService;
class AppServices;
class Clock;
class EventRecorder;
class Replays;

class Services {
 public:
  virtual ~Services() = default;
  virtual SceneManager& scenes() = 0;
  virtual Time& time() = 0;
  virtual Input& input() = 0;
  virtual VirtualInput& virtualInput() = 0;
  virtual Physics& physics() = 0;
  virtual SettingsStore& store() = 0;
  virtual Log& log() = 0;
  virtual Tweens& tweens() = 0;
  virtual AdsService& ads() = 0;
  virtual VideoAdsService& videoAds() = 0;
  virtual AppServices& app() = 0;
  virtual Clock& clock() = 0;
  virtual EventRecorder& events() = 0;
  virtual Replays& replays() = 0;
};

}  // namespace lr
