// What plays the audio sources: the front end's OpenAL device, or nothing (headless, CI).
#pragma once

#include <memory>

namespace lr {

class AudioSource;
struct AudioClip;
class World;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void play(AudioSource& source) = 0;
  virtual void stop(AudioSource& source) = 0;
  virtual void playOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) = 0;
  // The source is gone (its object destroyed or disabled).
  virtual void release(AudioSource& source) = 0;
  // Once per frame: follow volume, pitch and mute of the playing sources; the world is paused when
  // its time scale is 0.
  virtual void update(World& world) = 0;
};

}  // namespace lr
