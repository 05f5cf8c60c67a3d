/*
 * Checks when an audio source calls its backend and when it counts as playing. A recording backend
 * turns each call into a line of text, and the world's clock, moved by hand, decides when a clip
 * is over, so no sound device is needed. The source keeps its own playing state; the backend here
 * never answers back.
 */
#include <gtest/gtest.h>

#include "engine/audio_backend.h"
#include "helpers.h"
#include "platform/audio.h"

using namespace lr;

namespace {

class BackendLog : public AudioBackend {
 public:
  std::vector<std::string> calls;
  void play(AudioSource& s) override { calls.push_back("play " + s.clip->name); }
  void stop(AudioSource&) override { calls.push_back("stop"); }
  void playOneShot(AudioSource&, const std::shared_ptr<AudioClip>& clip, float volume) override {
    calls.push_back("oneShot " + clip->name + " " + std::to_string(volume));
  }
  void release(AudioSource&) override { calls.push_back("release"); }
  void update(World&) override {}
};

std::shared_ptr<AudioClip> clipOf(const std::string& name, float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  // The length in seconds becomes a sample count, so 0.5 s gives half of sampleRate samples, all
  // silent. Playing time is what matters here, not sound.
  clip->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.0f);
  return clip;
}

TEST(AudioSource, ForwardsToTheBackendAndEndsAClipThatDoesNotLoop) {
  BackendLog backend;  // outlives the world, whose objects release their sources as it ends
  World world(lrtest::fixtureConfig());
  world.setAudioBackend(&backend);
  GameObject& o = world.createObject("Sound");
  auto& source = o.addComponent<AudioSource>();
  source.clip = clipOf("Slider", 0.5f);
  source.volume = 0.5f;

  source.play();
  EXPECT_TRUE(source.isPlaying());
  // The backend receives the scale times the source's volume: 3 * 0.5 = 1.5, printed by
  // std::to_string as 1.500000.
  source.playOneShot(clipOf("coinHit", 0.1f), 3);
  world.advanceSeconds(0.6);
  EXPECT_FALSE(source.isPlaying()) << "a half-second clip is over after 0.6 s";

  source.loop = true;
  source.play();
  // Two seconds is four times the clip's length, so only looping can keep it playing.
  world.advanceSeconds(2);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());

  o.setActive(false);
  source.play();  // a hidden source plays nothing
  EXPECT_FALSE(source.isPlaying());
  // The clip that ran out by itself leaves no "stop" between the two plays, and the play on the
  // hidden object leaves no entry at all.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"play Slider", "oneShot coinHit 1.500000", "play Slider",
                                                     "stop", "release"}));
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabled) {
  BackendLog backend;  // outlives the world, whose objects release their sources as it ends
  World world(lrtest::fixtureConfig());
  world.setAudioBackend(&backend);
  GameObject& o = world.createObject("Engine");
  // Hidden before the source is added, so the clip and flags can be set before anything could
  // start it.
  o.setActive(false);
  auto& source = o.addComponent<AudioSource>();
  source.clip = clipOf("sedanEngineSound", 1);
  source.loop = true;
  source.playOnAwake = true;
  EXPECT_FALSE(source.isPlaying());
  o.setActive(true);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(backend.calls, std::vector<std::string>{"play sedanEngineSound"});
}

}  // namespace
