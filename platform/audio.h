// Audio sources and clips. Every clip is made by the game itself and known by name; a source plays
// one clip (looping or not) and lays one-shots over it. With no sound device the sources keep
// their state and nothing is heard: the clips then carry their length but no samples.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace lr {

template <class T>
class Reflect;

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;  // mono, -1..1; empty until the clip is first played, when `frames` is set
  std::size_t frames = 0;      // the length in samples of a clip whose samples are not loaded yet
  std::size_t length() const { return samples.empty() ? frames : samples.size(); }  // in samples
  float lengthSeconds() const { return sampleRate > 0 ? static_cast<float>(length()) / sampleRate : 0; }
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void stop();
  // True from play() until stop(), or until a clip that does not loop has played to its end.
  bool isPlaying() const;
  // Plays a clip once over whatever the source plays, at volume * volumeScale.
  void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

  void onEnable() override;
  void onDisable() override;
  static void reflect(Reflect<AudioSource>& r);

  struct Internal;

 private:
  friend struct Internal;
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace lr
