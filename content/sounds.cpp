/*
 * Builds named game sounds from arithmetic alone: engine loops, music, ambience and one-shot
 * effects. A name is looked up in the recipe table, its maker fills a buffer of doubles using
 * noise, filters and struck tones, and finish scales the result to the recipe's peak and converts
 * it to floats. Makers of loops keep periodic parts to whole cycles, wrap late tails to the start
 * and filter round the circle, while one-shots filter once from silence. synthesiseClip keeps each
 * finished clip under a lock, so later requests share the same object.
 */
#include "content/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace lr {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The rate as a double, so divisions by it give fractions of a second and not whole numbers.
constexpr double kRate = kSoundSampleRate;

// ---- building blocks ----

// Repeatable noise, seeded by the clip's name.
class Noise {
 public:
  // Hashes the text one byte at a time. The cast to unsigned char keeps a byte above 127 from
  // being sign-extended into the upper bits of the hash.
  explicit Noise(std::string_view seedText) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : seedText) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The generator below only shifts and xors, so a zero state would stay zero for good; setting
    // the lowest bit rules that out.
    state_ = h | 1;
  }
  // An xorshift step. Dropping 11 of the 64 bits leaves 53, as many as a double holds exactly, and
  // dividing by 2^53 gives 0 up to but not including 1. Every call advances the state, so adding
  // or reordering draws in a maker changes all the noise after them.
  double uniform() {  // 0..1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  double white() { return uniform() * 2 - 1; }

 private:
  std::uint64_t state_;
};

// A second-order filter (the usual cookbook forms).
class Biquad {
 public:
  static Biquad lowPass(double freq, double q) { return make(freq, q, 0); }
  static Biquad highPass(double freq, double q) { return make(freq, q, 1); }
  static Biquad bandPass(double freq, double q) { return make(freq, q, 2); }

  // Needs the last two inputs and outputs, so samples must be passed in order and each separate
  // sound needs its own filter object.
  double process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  // Changes the frequency of a band-pass without losing its state (sweeps).
  void retune(double freq, double q) {
    // Only the coefficients are copied from the new filter. The stored inputs and outputs stay,
    // since clearing them in the middle of a sound would make a click.
    Biquad f = make(freq, q, kind_);
    b0_ = f.b0_;
    b1_ = f.b1_;
    b2_ = f.b2_;
    a1_ = f.a1_;
    a2_ = f.a2_;
  }

 private:
  static Biquad make(double freq, double q, int kind) {
    Biquad f;
    f.kind_ = kind;
    // The clamp keeps w between just above zero and 0.9 pi, where its sine is positive. With a
    // positive q, alpha is then positive too, which keeps the filter stable; q itself is not
    // checked and must not be zero.
    const double w = kTwoPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double b0, b1, b2;
    if (kind == 0) {
      b0 = (1 - c) / 2;
      b1 = 1 - c;
      b2 = (1 - c) / 2;
    } else if (kind == 1) {
      b0 = (1 + c) / 2;
      b1 = -(1 + c);
      b2 = (1 + c) / 2;
    } else {
      // This form has a gain of one at the centre frequency whatever q is, so a narrower band does
      // not get louder at its middle.
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
    }
    // Dividing by a0 makes the coefficient of the current output one, which process relies on by
    // leaving it out.
    const double a0 = 1 + alpha;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
  }
  int kind_ = 0;
  // Until make fills them in, these values pass the input through unchanged.
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using Buffer = std::vector<double>;

// Rounds to the nearest whole sample, so a loop whose length is not an exact number of samples is
// off by half a sample at most.
Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0); }
double timeOf(std::size_t i) { return static_cast<double>(i) / kRate; }

// Filters a loop as a circle: a first pass settles the filter on the loop's end, so the filtered
// loop joins its own start without a step.
Buffer filterLoop(const Buffer& in, Biquad filter) {
  // The output of this pass is thrown away; only the filter's state matters. The filter came in by
  // value, so the caller's copy is not touched and can be used again.
  for (double x : in) filter.process(x);
  Buffer out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter.process(in[i]);
  return out;
}

// The filter starts from its state as passed, silent for a new one. That suits a one-shot, but on
// a loop it would leave a step at the join; filterLoop is for those.
Buffer filterOnce(const Buffer& in, Biquad filter) {
  Buffer out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter.process(in[i]);
  return out;
}

// Stops at the shorter buffer, so the target never grows and the rest of a longer source is
// dropped.
void mixInto(Buffer& into, const Buffer& add, double gain) {
  for (std::size_t i = 0; i < into.size() && i < add.size(); ++i) into[i] += add[i] * gain;
}

// A struck tone from `start`: a few partials with their own decays.
void strike(Buffer& b, double start, double freq, double gain, double decay,
            std::initializer_list<std::pair<double, double>> partials = {{1, 1}}) {
  // A negative start begins writing at the first sample, but t below still counts from the given
  // start, so the tone enters already partly decayed.
  const auto from = static_cast<std::size_t>(std::max(0.0, start) * kRate);
  for (std::size_t i = from; i < b.size(); ++i) {
    const double t = timeOf(i) - start;
    // A 3 ms ramp; a tone starting at full strength would click.
    const double attack = std::min(1.0, t / 0.003);
    double v = 0;
    // Higher partials die sooner, as in a real struck object: with a decay of 0.28 s, the partial
    // at ratio 2 fades with 0.14 s.
    for (auto [ratio, amp] : partials)
      v += amp * std::sin(kTwoPi * freq * ratio * t) * std::exp(-t / (decay / ratio));
    b[i] += gain * attack * v;
    // After eight decays the fundamental is down to about 0.0003 of its strength and higher ratios
    // are lower still, so the rest is not worth computing.
    if (t > decay * 8) break;
  }
}

// Dividing by tanh(drive) keeps an input of 1 at 1 while quieter parts are lifted: with drive 2.5,
// 0.1 becomes about 0.25. Drive must not be zero. Each sample is treated alone, so a loop still
// joins after this.
void soften(Buffer& b, double drive) {
  for (double& x : b) x = std::tanh(x * drive) / std::tanh(drive);
}

// Short fades at both ends, so a one-shot starts and stops without a click.
void fadeEnds(Buffer& b, double inSeconds, double outSeconds) {
  // A fade shorter than one sample gives a count of zero; its loop is then skipped and nothing is
  // divided by zero.
  const auto in = static_cast<std::size_t>(inSeconds * kRate),
             out = static_cast<std::size_t>(outSeconds * kRate);
  for (std::size_t i = 0; i < in && i < b.size(); ++i)
    b[i] *= static_cast<double>(i) / static_cast<double>(in);
  for (std::size_t i = 0; i < out && i < b.size(); ++i)
    b[b.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

// Scales so that the loudest sample lands exactly on the peak. Levels inside a maker therefore
// only matter relative to each other, except where soften has already bent them.
std::shared_ptr<AudioClip> finish(std::string_view name, Buffer b, double peak) {
  double m = 0;
  for (double x : b) m = std::max(m, std::fabs(x));
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(name);
  clip->sampleRate = kSoundSampleRate;
  clip->samples.resize(b.size());
  // A silent buffer has no peak to divide by and stays silent.
  const double k = m > 0 ? peak / m : 0;
  for (std::size_t i = 0; i < b.size(); ++i) clip->samples[i] = static_cast<float>(b[i] * k);
  return clip;
}

// ---- engines ----

struct EngineRecipe {
  int firingHz;                 // even: the crank turns at half this, a whole number of times per loop
  double resonance;             // exhaust ring, Hz
  double pulseDecay;            // of one firing, in firing periods
  // Must not be empty: the firing number is taken modulo its size.
  std::vector<double> pattern;  // firing strengths, repeated
  double harmonics;             // weight of the crank's harmonic stack
  int harmonicCount;
  double roar;  // combustion noise
  double roarFreq;
  double brightness;  // final low-pass, Hz
  double drive;       // saturation
};

// One second that loops: firing pulses (each a decaying ring of the exhaust), the crank's
// harmonics and a breath of combustion noise that follows the firings. Every periodic part has a
// whole number of cycles in the loop, and the noise is filtered round the loop.
Buffer engineLoop(std::string_view name, const EngineRecipe& r) {
  Buffer b = silence(1.0);
  const std::size_t n = b.size();
  Noise noise(name);
  const double period = 1.0 / r.firingHz;
  Buffer envelope(n, 0.0);
  for (int k = 0; k < r.firingHz; ++k) {
    // Each firing varies by up to 8 percent either way, so the engine does not sound like a plain
    // tone.
    const double strength =
        r.pattern[static_cast<std::size_t>(k) % r.pattern.size()] * (0.92 + 0.16 * noise.uniform());
    const double start = k * period;
    // For the sedan this is 0.32 / 60, about 5.3 ms. Each pulse is written for seven times that,
    // about 37 ms, which is longer than the 16.7 ms between firings, so pulses overlap and add up.
    const double tau = r.pulseDecay * period;
    const auto len = static_cast<std::size_t>(tau * 7 * kRate);
    for (std::size_t j = 0; j < len; ++j) {
      const double t = timeOf(j);
      const std::size_t i = (static_cast<std::size_t>(start * kRate) + j) % n;  // wraps to the loop's start
      const double env = std::exp(-t / tau) * std::min(1.0, t / 0.0015);
      b[i] += strength * env *
              (std::sin(kTwoPi * r.resonance * t) * 0.7 + std::sin(kTwoPi * r.resonance * 0.5 * t) * 0.5);
      // The strength of the pulses without their ring, kept to shape the combustion noise further
      // down.
      envelope[i] += strength * env;
    }
  }
  // The sedan's 60 firings give a crank of 30 Hz, so its harmonics at 30, 60, 90 Hz and so on all
  // complete whole cycles in the one-second loop. An odd firing rate would leave half cycles at
  // the join.
  const double crank = r.firingHz / 2.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    double h = 0;
    for (int k = 1; k <= r.harmonicCount; ++k)
      h += std::sin(kTwoPi * crank * k * t + k * 1.7) / std::pow(k, 0.85);
    b[i] += r.harmonics * h * 0.25;
  }
  Buffer raw(n);
  for (double& x : raw) x = noise.white();
  Buffer roar = filterLoop(raw, Biquad::bandPass(r.roarFreq, 0.8));
  // The 0.3 keeps a little noise between firings, while the envelope swells it with each one.
  for (std::size_t i = 0; i < n; ++i) b[i] += r.roar * roar[i] * (0.3 + envelope[i]);
  b = filterLoop(b, Biquad::lowPass(r.brightness, 0.7));
  // Takes out the slow drift and constant offset before soften, which would otherwise squash one
  // side of the wave more than the other.
  b = filterLoop(b, Biquad::highPass(28, 0.7));
  soften(b, r.drive);
  return b;
}

// The values follow the field order of EngineRecipe, so a field added in the middle means changing
// all three recipes.
const EngineRecipe kSedan{60, 190, 0.32, {1.0, 0.85, 0.95, 0.8}, 0.5, 8, 0.5, 900, 2600, 1.6};
// A cross-plane V8 fires unevenly: the strengths lope in a pattern of eight.
const EngineRecipe kMuscle{44,  120,  0.45, {1.0, 0.6, 0.9, 0.55, 1.0, 0.7, 0.8, 0.5}, 0.65, 10, 0.6,
                           650, 1900, 2.2};
const EngineRecipe kSport{90, 310, 0.25, {1.0, 0.9, 0.95, 0.92, 0.97, 0.88}, 0.45, 14, 0.45, 1600, 5200, 1.8};

Buffer sedanEngine(std::string_view name) { return engineLoop(name, kSedan); }
Buffer muscleEngine(std::string_view name) { return engineLoop(name, kMuscle); }
Buffer sportEngine(std::string_view name) { return engineLoop(name, kSport); }

// The engine under load: the same engine pulling hard, rougher and brighter, mixed over the
// steady loop by the front end while the accelerator is held.
EngineRecipe loadedRecipe(EngineRecipe r) {
  // Works on a copy, so the steady recipe is unchanged. The firing rate is left alone on purpose:
  // both loops then keep the same length and pitch and can be mixed. The sedan's low-pass goes
  // from 2600 to 4420 Hz and its drive from 1.6 to 2.4.
  r.roar *= 2.2;
  r.brightness *= 1.7;
  r.drive *= 1.5;
  r.harmonics *= 1.2;
  return r;
}

// ---- music ----

// Equal-tempered pitch of a MIDI note number.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Kick, Snare and Hat have their own pitches and ignore the frequency, so callers pass 0. Only
// Snare and Hat draw from the noise.
enum class Voice { Pad, Pluck, Bass, Kick, Snare, Hat, Lead };

// One note into a loop: everything past the loop's end wraps to its start, so the loop joins
// itself seamlessly. Pitched voices are built from a few partials (all below the Nyquist limit).
void note(Buffer& b, Noise& noise, Voice voice, double start, double freq, double length, double gain) {
  const std::size_t n = b.size();
  // Time computed past the note's length so that it can die away. The release below falls with a
  // quarter of this, so it has dropped to about 0.02 where the note is cut off.
  const double tail = voice == Voice::Pad    ? 0.6
                      : voice == Voice::Kick ? 0.35
                      : voice == Voice::Hat  ? 0.08
                                             : 0.5;
  const auto count = static_cast<std::size_t>((length + tail) * kRate);
  const auto from = static_cast<std::size_t>(std::lround(start * kRate));
  // Made anew for each note, so no hit carries over the filter state of the one before.
  Biquad hatFilter = Biquad::highPass(7000, 0.7);
  Biquad snareFilter = Biquad::bandPass(1800, 0.9);
  for (std::size_t j = 0; j < count; ++j) {
    const double t = timeOf(j);
    const double release = t < length ? 1.0 : std::exp(-(t - length) / (tail / 4));
    double v = 0;
    switch (voice) {
      case Voice::Pad: {  // two detuned saws, softly swelling
        const double env = std::min(1.0, t / 0.35) * release;
        for (int k = 1; k <= 7; ++k) {
          // Leaves out partials above 8000 Hz, where a high note's upper partials could otherwise
          // fold back as false tones.
          if (freq * k > 8000) break;
          // The second saw is 0.4 percent sharp, so a 220 Hz note beats slowly, a little under
          // once a second. Adding k to its phase keeps the two from starting in step.
          v += (std::sin(kTwoPi * freq * k * t) + std::sin(kTwoPi * freq * 1.004 * k * t + k)) / k;
        }
        v *= 0.5 * env;
        break;
      }
      case Voice::Pluck: {
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.22) * release;
        v = (std::sin(kTwoPi * freq * t) + 0.4 * std::sin(kTwoPi * freq * 2 * t) +
             0.15 * std::sin(kTwoPi * freq * 3 * t)) *
            env;
        break;
      }
      case Voice::Lead: {
        const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t);
        const double env = std::min(1.0, t / 0.02) * (0.7 + 0.3 * std::exp(-t / 0.15)) * release;
        // Only the odd partials 1, 3 and 5, which gives the hollow tone of a square wave.
        for (int k = 1; k <= 5; k += 2) v += std::sin(kTwoPi * freq * vib * k * t) / k;
        v *= env;
        break;
      }
      case Voice::Bass: {
        const double env = std::min(1.0, t / 0.006) * (0.6 + 0.4 * std::exp(-t / 0.12)) * release;
        v = (std::sin(kTwoPi * freq * t) + 0.35 * std::sin(kTwoPi * freq * 2 * t) +
             0.12 * std::sin(kTwoPi * freq * 3 * t)) *
            env;
        break;
      }
      case Voice::Kick: {
        // The pitch drops from 138 Hz towards 48 Hz within a few hundredths of a second, which is
        // what makes it thud and not hum.
        const double f = 48 + 90 * std::exp(-t / 0.03);
        v = std::sin(kTwoPi * f * t) * std::exp(-t / 0.12) * std::min(1.0, t / 0.002);
        break;
      }
      case Voice::Snare: {
        const double env = std::exp(-t / 0.09) * std::min(1.0, t / 0.002);
        v = (snareFilter.process(noise.white()) * 1.6 + 0.3 * std::sin(kTwoPi * 190 * t)) * env;
        break;
      }
      case Voice::Hat: {
        v = hatFilter.process(noise.white()) * std::exp(-t / 0.018);
        break;
      }
    }
    // Adds and never overwrites, since notes overlap. The modulo also copes with a note longer
    // than the whole loop.
    b[(from + j) % n] += gain * v;
  }
}

// Root 57 with offsets 0, 3, 7 gives notes 57, 60 and 64, an A minor chord; a middle offset of 4
// makes a major one.
struct Bar {
  int root;                  // MIDI note of the chord's root
  std::array<int, 3> chord;  // offsets from the root
};

// Menus: a calm loop at 96 beats a minute, eight bars of pads and a plucked arpeggio over a soft
// kick, in A minor.
Buffer menuMusic(std::string_view name) {
  // A beat lasts 0.625 s, so the 32 beats make a loop of 20 s.
  constexpr double kBeat = 60.0 / 96.0;
  const Bar bars[] = {{57, {0, 3, 7}}, {57, {0, 3, 7}}, {53, {0, 4, 7}}, {53, {0, 4, 7}},
                      {48, {0, 4, 7}}, {48, {0, 4, 7}}, {55, {0, 4, 7}}, {55, {0, 4, 7}}};
  Buffer b = silence(kBeat * 4 * 8);
  Noise noise(name);
  for (int bar = 0; bar < 8; ++bar) {
    const double at = bar * 4 * kBeat;
    const Bar& c = bars[bar];
    // Chords come in equal pairs of bars, so one pad covers both. A change to the bar table must
    // keep the pairs, or the pad will clash with the bass in the second bar.
    if (bar % 2 == 0)
      for (int offset : c.chord) note(b, noise, Voice::Pad, at, midi(c.root + offset), 8 * kBeat - 0.3, 0.07);
    note(b, noise, Voice::Bass, at, midi(c.root - 12), 3 * kBeat, 0.22);
    // Indexes into the chord, with the second half an octave up. In the first bar, step 0 is 57 +
    // 12 + 0 = 69, or 440 Hz, and step 4 is 57 + 12 + 7 + 12 = 88.
    const int arp[] = {0, 1, 2, 1, 2, 1, 0, 2};
    for (int k = 0; k < 8; ++k) {
      const int octave = k >= 4 ? 12 : 0;
      note(b, noise, Voice::Pluck, at + k * kBeat / 2,
           midi(c.root + 12 + c.chord[static_cast<std::size_t>(arp[k])] + octave), kBeat / 2, 0.13);
    }
    note(b, noise, Voice::Kick, at, 0, 0.2, 0.35);
    note(b, noise, Voice::Kick, at + 2 * kBeat, 0, 0.2, 0.25);
  }
  b = filterLoop(b, Biquad::lowPass(5200, 0.7));
  return b;
}

// The road: 124 beats a minute, four on the floor, off-beat hats, a driving bass in eighths and a
// lead hook over E minor, C, G and D.
Buffer roadMusic(std::string_view name) {
  constexpr double kBeat = 60.0 / 124.0;
  const Bar bars[] = {{52, {0, 3, 7}}, {48, {0, 4, 7}}, {55, {0, 4, 7}}, {50, {0, 4, 7}},
                      {52, {0, 3, 7}}, {48, {0, 4, 7}}, {55, {0, 4, 7}}, {50, {0, 4, 7}}};
  Buffer b = silence(kBeat * 4 * 8);
  Noise noise(name);
  // Used two at a time by the last four bars: bar 4 plays 64 + 7 and 64 + 10, and bar 7 takes the
  // last two entries.
  const int hook[] = {7, 10, 12, 10, 7, 5, 7, 3};  // offsets from E4, one per bar half
  for (int bar = 0; bar < 8; ++bar) {
    const double at = bar * 4 * kBeat;
    const Bar& c = bars[bar];
    for (int beat = 0; beat < 4; ++beat) {
      note(b, noise, Voice::Kick, at + beat * kBeat, 0, 0.2, 0.45);
      note(b, noise, Voice::Hat, at + (beat + 0.5) * kBeat, 0, 0.05, 0.16);
      if (beat % 2 == 1) note(b, noise, Voice::Snare, at + beat * kBeat, 0, 0.12, 0.22);
    }
    // The last eighth of each bar jumps seven semitones up to lead into the next: in the first
    // bar, seven notes at 40 and then one at 47.
    for (int k = 0; k < 8; ++k)
      note(b, noise, Voice::Bass, at + k * kBeat / 2, midi(c.root - 12 + (k == 7 ? 7 : 0)), kBeat / 2 - 0.03,
           0.2);
    for (int offset : c.chord) note(b, noise, Voice::Pad, at, midi(c.root + offset), 4 * kBeat - 0.2, 0.045);
    if (bar >= 4) {
      note(b, noise, Voice::Lead, at, midi(64 + hook[(bar - 4) * 2]), 1.5 * kBeat, 0.08);
      note(b, noise, Voice::Lead, at + 2 * kBeat, midi(64 + hook[(bar - 4) * 2 + 1]), 1.5 * kBeat, 0.08);
    }
  }
  b = filterLoop(b, Biquad::lowPass(7000, 0.7));
  soften(b, 1.3);
  return b;
}

// ---- loops ----

Buffer skid(std::string_view name) {
  Buffer b = silence(1.0);
  Noise noise(name);
  Buffer raw(b.size());
  for (double& x : raw) x = noise.white();
  // Both bands come from the same noise, so hiss and rumble belong to one sound.
  Buffer hiss = filterLoop(raw, Biquad::bandPass(1900, 1.4));
  Buffer rumble = filterLoop(raw, Biquad::bandPass(420, 1.0));
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    // The squeal wavers: whole cycles of vibrato and tremolo in the loop.
    const double phase = kTwoPi * (940 * t + (18.0 / (kTwoPi * 7)) * std::sin(kTwoPi * 7 * t));
    // The phase above swings the pitch 18 Hz either side of 940; dividing by 2 pi times 7 turns
    // that swing in hertz into one of phase. The tremolo stays between 0.5 and 1.
    const double tremolo = 0.75 + 0.25 * std::sin(kTwoPi * 3 * t) * std::sin(kTwoPi * 5 * t + 1);
    b[i] = 0.55 * hiss[i] + 0.25 * rumble[i] + 0.3 * tremolo * (std::sin(phase) + 0.3 * std::sin(2 * phase));
  }
  return filterLoop(b, Biquad::lowPass(5000, 0.7));
}

Buffer wind(std::string_view name) {
  Buffer b = silence(4.0);
  Noise noise(name);
  Buffer raw(b.size());
  for (double& x : raw) x = noise.white();
  Buffer low = filterLoop(raw, Biquad::lowPass(380, 0.6));
  Buffer whistle = filterLoop(raw, Biquad::bandPass(900, 4));
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Runs from 0 to 1 over the loop, so sines with whole multiples of it close at the join. A
    // change of the clip's length must be made here too.
    const double t = timeOf(i) / 4.0;  // whole gusts in the four seconds
    const double gust = 0.6 + 0.3 * std::sin(kTwoPi * t) + 0.15 * std::sin(kTwoPi * 3 * t + 1.2);
    // The whistle is scaled by the gust twice, so it fades more than the low wind in the lulls and
    // stands out in strong gusts.
    b[i] = gust * (low[i] * 1.6 + whistle[i] * 0.35 * gust);
  }
  return b;
}

// ---- one-shots ----

Buffer whoosh(std::string_view name) {
  Buffer b = silence(0.75);
  Noise noise(name);
  Biquad band = Biquad::bandPass(400, 1.1);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i) / 0.75;
    // Rises towards the pass and falls away behind, like a car going by.
    const double freq = 350 + 2200 * std::exp(-std::pow((t - 0.42) / 0.2, 2));
    // Working out coefficients every 32 samples is far cheaper than for each one, and the steps
    // are too small to hear as jumps.
    if (i % 32 == 0) band.retune(freq, 1.1);
    // The min keeps the sine from going negative, since a negative number raised to 1.6 is not a
    // number. The two slopes meet at t = 0.42, where both are 1.12.
    const double env =
        std::pow(std::sin(kPi * std::min(t, 1.0)), 1.6) * (t < 0.42 ? 0.7 + t : 1.12 - (t - 0.42) * 0.4);
    b[i] = band.process(noise.white()) * env;
  }
  return b;
}

Buffer horn(double f1, double f2, std::initializer_list<std::pair<double, double>> beeps) {
  // The buffer reaches to the end of the latest beep plus 0.05 s: beeps of 0.16 s at 0 and 0.42 s
  // at 0.24 give 0.71 s.
  double end = 0;
  for (auto [start, length] : beeps) end = std::max(end, start + length);
  Buffer b = silence(end + 0.05);
  for (auto [start, length] : beeps) {
    const auto from = static_cast<std::size_t>(start * kRate),
               to = static_cast<std::size_t>((start + length) * kRate);
    for (std::size_t i = from; i < to && i < b.size(); ++i) {
      const double t = timeOf(i) - start;
      // The smallest of the three wins: a 12 ms rise, a steady middle and a 30 ms fall that
      // reaches zero at the end of the beep.
      const double env = std::min({1.0, t / 0.012, (length - t) / 0.03});
      auto buzz = [&](double f) {
        double v = 0;
        for (int k = 1; k <= 7; k += 1) v += std::sin(kTwoPi * f * k * t) / (k * (k % 2 ? 1.0 : 1.8));
        return v;
      };
      b[i] += env * (buzz(f1) + 0.8 * buzz(f2));
    }
  }
  b = filterOnce(b, Biquad::lowPass(3200, 0.8));
  soften(b, 2.5);
  return b;
}

Buffer thump(std::string_view name, double freq, double seconds, double noiseAmount) {
  Buffer b = silence(seconds);
  Noise noise(name);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    // Starts at 2.5 times the given pitch and settles on it: 75 Hz begins at 187.5.
    const double f = freq * (1 + 1.5 * std::exp(-t / 0.02));
    b[i] = std::sin(kTwoPi * f * t) * std::exp(-t / (seconds * 0.25)) +
           noiseAmount * noise.white() * std::exp(-t / 0.025);
  }
  b = filterOnce(b, Biquad::lowPass(2200, 0.7));
  return b;
}

Buffer rumbleStrip(std::string_view name) {
  Buffer b = silence(0.45);
  Noise noise(name);
  Biquad low = Biquad::lowPass(600, 0.9);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    // Swings between 0 and 1, 28 times a second, and beats both the noise and the 70 Hz tone as if
    // tyres crossed ridges.
    const double strips = 0.5 + 0.5 * std::sin(kTwoPi * 28 * t);
    const double env = std::min(1.0, t / 0.02) * std::exp(-t / 0.18);
    b[i] = env * (low.process(noise.white()) * (0.4 + strips) + 0.5 * strips * std::sin(kTwoPi * 70 * t));
  }
  return b;
}

Buffer chime(std::initializer_list<double> notes, double step, double decay, double length) {
  Buffer b = silence(length);
  double start = 0;
  for (double f : notes) {
    // Strikes add to the buffer, so each note rings on under the next. Whatever passes the given
    // length is cut, so length must leave room for the last note: four notes 0.09 s apart start
    // the last at 0.27 s of 1.0 s.
    strike(b, start, f, 1.0, decay, {{1, 1.0}, {2, 0.35}, {3, 0.12}, {4.2, 0.06}});
    start += step;
  }
  return b;
}

Buffer crash(std::string_view name) {
  Buffer b = silence(1.8);
  Noise noise(name);
  Buffer burst(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    // A sharp burst over a quieter, longer one, so the noise hits hard and then trails off like
    // debris.
    burst[i] = noise.white() * (std::exp(-t / 0.12) + 0.25 * std::exp(-t / 0.6));
  }
  Buffer body = filterOnce(burst, Biquad::lowPass(1800, 0.8));
  Buffer crunch = filterOnce(burst, Biquad::bandPass(3500, 0.9));
  mixInto(b, body, 1.0);
  mixInto(b, crunch, 0.5);
  // The hit itself, and panels ringing.
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    b[i] += 1.2 * std::sin(kTwoPi * 55 * t * (1 + std::exp(-t / 0.03))) * std::exp(-t / 0.15);
  }
  for (auto [f, d] : {std::pair{317.0, 0.35}, {583.0, 0.28}, {1131.0, 0.2}, {1747.0, 0.15}})
    strike(b, 0.005, f, 0.18, d);
  // Glass falling after it.
  for (int k = 0; k < 14; ++k) {
    // Each shard starts between 0.18 and 1.08 s, well after the hit, with its own pitch and
    // loudness.
    const double start = 0.18 + noise.uniform() * 0.9;
    strike(b, start, 2600 + noise.uniform() * 3400, 0.05 + 0.05 * noise.uniform(), 0.04,
           {{1, 1}, {2.7, 0.5}});
  }
  soften(b, 1.8);
  // Comes after soften, which would lift the quiet ends of the fades again.
  fadeEnds(b, 0.001, 0.2);
  return b;
}

Buffer siren() {
  Buffer b = silence(2.6);
  double phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    const double f = 950 + 360 * std::sin(kTwoPi * t / 1.3 - kPi / 2);  // wails up and down
    // The phase is summed sample by sample because the pitch moves between 590 and 1310 Hz;
    // multiplying the current pitch by the time would bend it wrongly. The 2.6 s hold exactly two
    // wails, each starting from the low end.
    phase += kTwoPi * f / kRate;
    const double env = std::min({1.0, t / 0.08, (2.6 - t) / 0.25});
    b[i] = env * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
  }
  b = filterOnce(b, Biquad::lowPass(4000, 0.7));
  soften(b, 1.6);
  return b;
}

Buffer jingle() {
  // A music-box tune of the game's own: two bars, then the last note rings.
  const double notes[] = {784, 659, 784, 1047, 988, 784, 880, 784, 659, 698, 784, 1047};
  const double step = 0.19;
  // Twelve steps take 2.28 s. The last note starts at 2.09 s, so it has about a second to ring.
  Buffer b = silence(step * 12 + 0.8);
  for (std::size_t k = 0; k < 12; ++k)
    strike(b, static_cast<double>(k) * step, notes[k], k == 11 ? 1.1 : 0.8, k == 11 ? 0.5 : 0.22,
           {{1, 1.0}, {2, 0.25}, {3.01, 0.18}, {5.4, 0.05}});
  return b;
}

Buffer gearShift(std::string_view name) {
  Buffer b = silence(0.22);
  Noise noise(name);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    const double clack = noise.white() * std::exp(-t / 0.006);
    // A second, weaker clack 70 ms after the first, so the shift is heard as two movements.
    const double second = t > 0.07 ? noise.white() * std::exp(-(t - 0.07) / 0.008) * 0.7 : 0;
    b[i] = clack + second + 0.6 * std::sin(kTwoPi * 140 * t) * std::exp(-t / 0.04);
  }
  b = filterOnce(b, Biquad::bandPass(1400, 0.9));
  return b;
}

Buffer click(std::string_view name, double freq, double seconds) {
  Buffer b = silence(seconds);
  Noise noise(name);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i);
    const double f = freq * (1 + 0.6 * std::exp(-t / 0.004));
    b[i] = std::sin(kTwoPi * f * t) * std::exp(-t / (seconds * 0.22)) +
           0.3 * noise.white() * std::exp(-t / 0.002);
  }
  // The short fade-in keeps the click crisp, while the longer one at the end removes what is left
  // of the tone.
  fadeEnds(b, 0.0005, 0.01);
  return b;
}

Buffer slider(std::string_view name) {
  Buffer b = silence(0.4);
  Noise noise(name);
  Biquad band = Biquad::bandPass(600, 2);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = timeOf(i) / 0.4;
    if (i % 32 == 0) band.retune(600 + 2400 * t, 2);
    // The sine is zero at the start and falls to zero at the end, so this clip needs no separate
    // fades.
    const double env = std::sin(kPi * t) * (0.6 + 0.4 * t);
    b[i] = band.process(noise.white()) * env;
  }
  return b;
}

struct Recipe {
  std::function<Buffer(std::string_view)> make;
  double peak;
};

// Built on first use. The key is also the text passed to the maker, and many seed their noise with
// it, so renaming such a clip changes its sound as well. std::less<> allows lookup by string_view
// without making a string.
const std::map<std::string, Recipe, std::less<>>& recipes() {
  static const std::map<std::string, Recipe, std::less<>> table = {
      {"sedanEngineSound", {sedanEngine, 0.6}},
      {"muscleEngineSound", {muscleEngine, 0.6}},
      {"sportEngineSound", {sportEngine, 0.6}},
      {"sedanEngineLoadSound", {[](std::string_view n) { return engineLoop(n, loadedRecipe(kSedan)); }, 0.6}},
      {"muscleEngineLoadSound",
       {[](std::string_view n) { return engineLoop(n, loadedRecipe(kMuscle)); }, 0.6}},
      {"sportEngineLoadSound", {[](std::string_view n) { return engineLoop(n, loadedRecipe(kSport)); }, 0.6}},
      {"menuMusic", {menuMusic, 0.55}},
      {"roadMusic", {roadMusic, 0.55}},
      {"skidSound", {skid, 0.5}},
      {"ambienceWind", {wind, 0.35}},
      {"OvertakeWooshSound", {whoosh, 0.4}},
      {"AccidentCarHornSound",
       {[](std::string_view) {
          return horn(415, 523, {{0, 0.55}});
        },
        0.5}},
      {"AccidentCarHornSound2",
       {[](std::string_view) {
          return horn(349, 440, {{0, 0.16}, {0.24, 0.42}});
        },
        0.5}},
      {"TrafficCarBump", {[](std::string_view n) { return thump(n, 75, 0.35, 0.6); }, 0.5}},
      {"RoadSideBump", {rumbleStrip, 0.5}},
      {"checkpointSound",
       {[](std::string_view) {
          return chime({1047, 1319, 1568, 2093}, 0.09, 0.28, 1.0);
        },
        0.4}},
      {"coinHitSound",
       {[](std::string_view) {
          return chime({1319, 1976}, 0.05, 0.09, 0.35);
        },
        0.3}},
      {"coinHitSound2", {[](std::string_view) { return chime({988}, 0.0, 0.06, 0.2); }, 0.45}},
      {"CarCrashSound", {crash, 0.6}},
      {"PoliceSound", {[](std::string_view) { return siren(); }, 0.45}},
      {"IceCreamTruckSound", {[](std::string_view) { return jingle(); }, 0.3}},
      {"shiftGearSound", {gearShift, 0.45}},
      {"buttonsClickSound", {[](std::string_view n) { return click(n, 2100, 0.06); }, 0.5}},
      {"paintWheelsClickSound", {[](std::string_view n) { return click(n, 900, 0.09); }, 0.5}},
      {"Slider", {slider, 0.45}},
  };
  return table;
}

}  // namespace

const std::vector<std::string>& soundClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    // The map is sorted, so the names come out in alphabetical order, whatever their order in the
    // table.
    for (const auto& [name, r] : recipes()) v.push_back(name);
    return v;
  }();
  return names;
}

std::shared_ptr<AudioClip> synthesiseClip(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> made;
  // Held while the clip is made, so two threads never make the same one twice, but a request for
  // any other clip waits as well. A recipe must not call this function, since the lock cannot be
  // taken twice by one thread.
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = made.find(name); it != made.end()) return it->second;
  auto it = recipes().find(name);
  // An unknown name gives null and is not remembered.
  if (it == recipes().end()) return nullptr;
  auto clip = finish(name, it->second.make(name), it->second.peak);
  // The caller gets the stored object itself and not a copy, so changing its samples would change
  // them for everyone who asks later.
  made[std::string(name)] = clip;
  return clip;
}

}  // namespace lr
