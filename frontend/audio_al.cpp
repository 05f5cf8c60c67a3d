/*
 * Plays the game's sounds through OpenAL. Each AudioSource that plays a clip gets a lasting OpenAL
 * source, one-shots share a fixed pool of voices, and music has one source of its own. Play and
 * stop requests act at once and record what is wanted; update then runs every frame to carry
 * volume, pitch, pauses and music over to OpenAL. Samples are uploaded once per clip and shared
 * through a cache of buffers. createOpenAlBackend opens the device and makes the context current
 * before the backend is built, because its constructor already creates sources.
 */
#include "frontend/audio_al.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "engine/world.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace lr {

namespace {

// This many one-shots can sound together; a further one takes over a busy voice in freeVoice.
constexpr int kOneShotVoices = 12;
constexpr float kMaxOneShotGain = 4;  // one-shot volume scales above 1 are heard louder, up to this
constexpr float kMinPitch = 0.05f;    // OpenAL takes only positive pitches
constexpr float kMusicLevel = 0.45f;  // the music sits under the effects at full volume

class Backend final : public OpenAlBackend {
 public:
  Backend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    voices_.resize(kOneShotVoices);
    alGenSources(1, &music_.source);
    setFlat(music_.source);
    alSourcei(music_.source, AL_LOOPING, AL_TRUE);
    for (Voice& v : voices_) {
      alGenSources(1, &v.source);
      setFlat(v.source);
      // OpenAL caps a source's gain at 1 by default, so without this a one-shot scale of 2 would
      // sound no louder than 1.
      alSourcef(v.source, AL_MAX_GAIN, kMaxOneShotGain);
    }
  }

  ~Backend() override {
    for (auto& [key, s] : sources_) {
      alSourceStop(s.source);
      alDeleteSources(1, &s.source);
      if (s.loadSource) {
        alSourceStop(s.loadSource);
        alDeleteSources(1, &s.loadSource);
      }
    }
    alSourceStop(music_.source);
    alDeleteSources(1, &music_.source);
    for (Voice& v : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    // Buffers go after the sources, because OpenAL refuses to delete a buffer that is still
    // attached to one. The context comes next and the device last, since a device cannot be closed
    // while it has contexts.
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void play(AudioSource& source) override {
    // With no clip or no samples the call ends here, before the source is touched, so whatever it
    // was playing goes on.
    if (!source.clip || !ResourceRules::global().loadSamples(*source.clip)) return;
    Main& m = mainOf(source);
    // OpenAL rejects a new buffer on a source that is playing or paused, so the stop must come
    // first.
    alSourceStop(m.source);
    alSourcei(m.source, AL_BUFFER, static_cast<ALint>(bufferOf(source.clip)));
    m.clip = source.clip;
    alSourcei(m.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    // The clip has to be stored by now, since follow picks the sound group from m.clip.
    follow(source, m);
    if (!suspended_) alSourcePlay(m.source);
    m.wanted = true;
  }

  void stop(AudioSource& source) override {
    auto it = sources_.find(&source);
    if (it == sources_.end()) return;
    alSourceStop(it->second.source);
    // Clearing the flag keeps update from resuming the source, and makes engineVoice pause the
    // load layer at the next update.
    it->second.wanted = false;
  }

  void playOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) override {
    // One-shots asked for while suspended are dropped, not queued for later.
    if (!clip || suspended_ || !ResourceRules::global().loadSamples(*clip)) return;
    Voice& v = freeVoice();
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(bufferOf(clip)));
    v.clip = clip;
    v.owner = Ref<AudioSource>(&source);
    const float group = groupGain(volumes_, groupOfClip(clip->name));
    // The gain is fixed when the sound starts, apart from a later mute: volume 1.5 in a group at
    // 0.5 gives 0.75, and volume 6 is first cut to 4.
    alSourcef(v.source, AL_GAIN, source.mute ? 0.0f : std::clamp(volume, 0.0f, kMaxOneShotGain) * group);
    alSourcef(v.source, AL_PITCH, std::max(source.pitch, kMinPitch));
    alSourcePlay(v.source);
  }

  void release(AudioSource& source) override {
    auto it = sources_.find(&source);
    if (it != sources_.end()) {
      dropLoadLayer(it->second);
      alSourceStop(it->second.source);
      alDeleteSources(1, &it->second.source);
      sources_.erase(it);
    }
    for (Voice& v : voices_)
      if (v.owner == &source) {
        alSourceStop(v.source);
        // The voice keeps its clip until it is reused, so the buffer still attached to it is not
        // freed early.
        v.owner = nullptr;
      }
  }

  void update(World& world) override {
    const bool paused = world.timeScale() == 0;
    const Presentation& shown = world.presentation();
    // The volumes are taken over before the loop because follow and updateMusic both read
    // volumes_.
    volumes_ = shown.volumes;
    // Unscaled time keeps the music and engine easing moving while the time scale is 0.
    const float dt = world.unscaledDeltaTime();
    clock_ += dt;
    load_ = easeTowards(load_, shown.engineLoad, 4.0f, dt);
    for (auto it = sources_.begin(); it != sources_.end();) {
      Main& m = it->second;
      AudioSource* s = m.owner.get();
      // The owner has gone without a release call, so its OpenAL sources are deleted here along
      // with the record.
      if (!s) {
        dropLoadLayer(m);
        alSourceStop(m.source);
        alDeleteSources(1, &m.source);
        it = sources_.erase(it);
        continue;
      }
      follow(*s, m);
      engineVoice(world, *s, m, paused);
      // The loops hold still while the game is paused; cues (button clicks) still play.
      ALint state = 0;
      alGetSourcei(m.source, AL_SOURCE_STATE, &state);
      const bool hold = paused || suspended_;
      if (m.wanted && hold && state == AL_PLAYING) alSourcePause(m.source);
      if (m.wanted && !hold && state == AL_PAUSED) alSourcePlay(m.source);
      // A clip that has played to its end is no longer wanted; one held by a pause reports
      // AL_PAUSED and keeps the flag.
      if (m.wanted && !s->loop && state == AL_STOPPED) m.wanted = false;
      ++it;
    }
    // One-shots of a source muted since they started fall silent too.
    for (Voice& v : voices_)
      if (AudioSource* owner = v.owner.get(); owner && owner->mute) alSourcef(v.source, AL_GAIN, 0);
    updateMusic(world, shown, dt);
    dropUnusedBuffers();
  }

  void setSuspended(bool suspended) override {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (auto& [key, m] : sources_) {
      ALint state = 0;
      alGetSourcei(m.source, AL_SOURCE_STATE, &state);
      if (suspended && state == AL_PLAYING) alSourcePause(m.source);
      if (!suspended && m.wanted && state == AL_PAUSED) alSourcePlay(m.source);
    }
    // One-shots are stopped rather than paused, so they do not come back after a suspension.
    for (Voice& v : voices_)
      if (suspended) alSourceStop(v.source);
    ALint state = 0;
    alGetSourcei(music_.source, AL_SOURCE_STATE, &state);
    if (suspended && state == AL_PLAYING) alSourcePause(music_.source);
    if (!suspended && music_.clip && state == AL_PAUSED) alSourcePlay(music_.source);
  }

 private:
  // The playback state of one AudioSource. The record owns its OpenAL names but has no destructor,
  // so whoever erases it must delete them first.
  struct Main {
    ALuint source = 0;
    Ref<AudioSource> owner;
    std::shared_ptr<AudioClip> clip;
    bool wanted = false;    // playing as far as the game knows
    ALuint loadSource = 0;  // an engine loop's load layer, playing in step with it
    std::shared_ptr<AudioClip> loadClip;
  };
  struct Music {
    ALuint source = 0;
    std::shared_ptr<AudioClip> clip;
    float gain = 0;
  };
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<AudioClip> clip;
    Ref<AudioSource> owner;
  };
  struct Buffer {
    ALuint buffer = 0;
    // A weak reference, so that the cache does not keep a clip's samples alive.
    std::weak_ptr<AudioClip> clip;
  };

  // Pins a source to the listener and turns distance attenuation off, so that only its gain
  // decides how loud it is.
  static void setFlat(ALuint source) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  }

  Main& mainOf(AudioSource& source) {
    auto it = sources_.find(&source);
    // Records are keyed by address, and a new AudioSource can be given the address of a dead one.
    // An empty owner reveals that case, and the old record is replaced rather than taken over.
    if (it != sources_.end() && !it->second.owner) {
      alDeleteSources(1, &it->second.source);
      sources_.erase(it);
      it = sources_.end();
    }
    if (it == sources_.end()) {
      Main m;
      alGenSources(1, &m.source);
      setFlat(m.source);
      m.owner = Ref<AudioSource>(&source);
      it = sources_.emplace(&source, std::move(m)).first;
    }
    return it->second;
  }

  // Sets gain and pitch from the component's present values; a volume of 0.8 in a group at 0.5
  // gives 0.4. It runs on play and at every update, so changes to volume, pitch or mute reach a
  // sound already playing.
  void follow(const AudioSource& s, Main& m) {
    const SoundGroup group = m.clip ? groupOfClip(m.clip->name) : SoundGroup::Effects;
    const float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * groupGain(volumes_, group);
    if (group != SoundGroup::Engine) {
      alSourcef(m.source, AL_GAIN, gain);
      alSourcef(m.source, AL_PITCH, std::max(s.pitch, kMinPitch));
      return;
    }
    // The engine: the controller's pitch spread over more than an octave per gear, with a slow
    // waver so that a steady top speed is not one fixed tone, and the load layer over it.
    const float waver = 1.0f + 0.012f * std::sin(static_cast<float>(clock_) * 4.4f);
    // The waver stays within 1.2 percent and takes about 1.4 seconds a cycle (2 pi / 4.4). Both
    // layers get this one pitch, without which they would drift apart.
    const float pitch = std::max(spreadEnginePitch(m.clip->name, s.pitch) * waver, kMinPitch);
    const EngineLayers layers = engineLayers(load_);
    alSourcef(m.source, AL_GAIN, gain * layers.steady);
    alSourcef(m.source, AL_PITCH, pitch);
    if (m.loadSource) {
      alSourcef(m.loadSource, AL_GAIN, gain * layers.load);
      alSourcef(m.loadSource, AL_PITCH, pitch);
    }
  }

  // Starts, holds and stops an engine loop's load layer with its loop.
  void engineVoice(World& world, const AudioSource& s, Main& m, bool paused) {
    if (!m.clip || groupOfClip(m.clip->name) != SoundGroup::Engine) return;
    const std::string_view loadName = engineLoadClipOf(m.clip->name);
    if (loadName.empty()) return;
    ALint state = 0;
    alGetSourcei(m.source, AL_SOURCE_STATE, &state);
    if (!m.loadSource) {
      // The layer is created only once its loop is wanted. If its clip has no samples, loadSource
      // stays 0 and the next update tries again.
      if (!m.wanted) return;
      m.loadClip = world.loadClip(loadName);
      if (!m.loadClip || m.loadClip->samples.empty()) return;
      alGenSources(1, &m.loadSource);
      setFlat(m.loadSource);
      alSourcei(m.loadSource, AL_BUFFER, static_cast<ALint>(bufferOf(m.loadClip)));
      alSourcei(m.loadSource, AL_LOOPING, AL_TRUE);
      // The follow call earlier in this update found no load source, so it is repeated to set the
      // new one's gain and pitch before it starts.
      follow(s, m);
    }
    ALint loadState = 0;
    alGetSourcei(m.loadSource, AL_SOURCE_STATE, &loadState);
    // The paused flag is tested as well as the state, because update pauses the loop only after
    // this call and the state still reads AL_PLAYING on the first paused update.
    const bool run = m.wanted && !paused && !suspended_ && state == AL_PLAYING;
    if (run && loadState != AL_PLAYING) alSourcePlay(m.loadSource);
    if (!run && loadState == AL_PLAYING) alSourcePause(m.loadSource);
  }

  void dropLoadLayer(Main& m) {
    if (!m.loadSource) return;
    alSourceStop(m.loadSource);
    alDeleteSources(1, &m.loadSource);
    // Zero marks the absence of a layer, which makes a second call harmless.
    m.loadSource = 0;
    m.loadClip.reset();
  }

  // The music loop the app asks for, eased to its level (ducked under the results count-up).
  void updateMusic(World& world, const Presentation& shown, float dt) {
    const std::string current = music_.clip ? music_.clip->name : std::string();
    if (shown.music != current) {
      alSourceStop(music_.source);
      // Detaching the buffer lets dropUnusedBuffers delete it once the old clip has gone.
      alSourcei(music_.source, AL_BUFFER, 0);
      music_.clip.reset();
      music_.gain = 0;
      if (!shown.music.empty()) {
        music_.clip = world.loadClip(shown.music);
        if (music_.clip && !music_.clip->samples.empty()) {
          alSourcei(music_.source, AL_BUFFER, static_cast<ALint>(bufferOf(music_.clip)));
          if (!suspended_) alSourcePlay(music_.source);
        } else {
          // An empty clip makes the current name empty too, so a track that failed to load is
          // asked for again at the next update.
          music_.clip.reset();
        }
      }
    }
    if (!music_.clip) return;
    // With musicGain 0.5 and a group gain of 1 the target is 0.225.
    const float target = kMusicLevel * shown.musicGain * groupGain(volumes_, SoundGroup::Music);
    // Ducking eases in a fifth of a second; a volume change from the settings is heard at once.
    music_.gain =
        std::fabs(music_.gain - target) > 0.5f ? target : easeTowards(music_.gain, target, 2.5f, dt);
    alSourcef(music_.source, AL_GAIN, music_.gain);
  }

  // Returns the clip's OpenAL buffer, converting and uploading the samples on first use. The
  // address alone does not prove a match, since a new clip may sit where a freed one was, so the
  // weak reference must lock to this very clip.
  ALuint bufferOf(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    if (it != buffers_.end()) {
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
    std::vector<ALshort> pcm(clip->samples.size());
    // Clamping comes first because a sample beyond 1 would not fit in 16 bits; 0.5 becomes 16384
    // and -1 becomes -32767.
    for (std::size_t i = 0; i < pcm.size(); ++i)
      pcm[i] = static_cast<ALshort>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
    Buffer b;
    alGenBuffers(1, &b.buffer);
    alBufferData(b.buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip->sampleRate > 0 ? clip->sampleRate : 22050);
    b.clip = clip;
    buffers_[clip.get()] = b;
    return b.buffer;
  }

  Voice& freeVoice() {
    for (Voice& v : voices_) {
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) return v;
    }
    // Every voice is busy: the one that started first gives way.
    Voice& v = voices_[next_];
    // The index moves only on a takeover, so successive takeovers go round the pool, from voice 11
    // back to 0.
    next_ = (next_ + 1) % voices_.size();
    return v;
  }

  // Buffers of clips nobody holds any more (their scene has gone) are freed once no voice uses them.
  void dropUnusedBuffers() {
    // The sweep runs on every 120th update only.
    if (++frames_ % 120 != 0) return;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      // Sources, voices and music hold shared references to their clips, so an expired one means
      // that no record here still plays from this buffer.
      if (!it->second.clip.expired()) {
        ++it;
        continue;
      }
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::map<const AudioSource*, Main> sources_;
  std::vector<Voice> voices_;
  std::size_t next_ = 0;
  std::map<const AudioClip*, Buffer> buffers_;
  bool suspended_ = false;
  std::uint64_t frames_ = 0;
  Music music_;
  Volumes volumes_;
  float load_ = 0;
  // Kept as a double so that small frame times still add up accurately in a long session.
  double clock_ = 0;
};

}  // namespace

// Returns null when no device or context can be had; otherwise the backend takes over both and
// closes them in its destructor.
std::unique_ptr<OpenAlBackend> createOpenAlBackend(Log& log) {
  // Looking for a device on a machine without one makes the sound libraries print pages of
  // complaints on stderr; the game says it once, in its own log, instead.
  ALCdevice* device = nullptr;
  {
    // Text already buffered goes out to the real stderr before the descriptor is redirected; the
    // flush after opening sends the rest to /dev/null.
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int devnull = open("/dev/null", O_WRONLY);
    // Without a saved copy stderr could not be restored, so in that case it is left alone.
    if (saved >= 0 && devnull >= 0) dup2(devnull, STDERR_FILENO);
    device = alcOpenDevice(nullptr);
    fflush(stderr);
    if (saved >= 0) {
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
    if (devnull >= 0) close(devnull);
  }
  if (!device) {
    log.info("no sound device: running silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log.info("no sound device: running silently");
    return nullptr;
  }
  return std::make_unique<Backend>(device, context);
}

}  // namespace lr
