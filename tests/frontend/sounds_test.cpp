/*
 * Makes clips by name with synthesiseClip and measures their raw samples, so no sound device is
 * needed. Two tables of names drive the checks of level and length, and together they must account
 * for as many clips as soundClipNames lists. Further tests look at the shape of the sound: the
 * step where a loop's end meets its start, and how the energy rises and falls within an engine
 * loop. The last test goes through the process-wide ResourceRules and expects the same samples
 * there.
 */
#include "content/sounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources.h"

namespace lr {
namespace {

// Returns 0 for a clip without samples, which then fails the lower bound on the peak. A NaN never
// replaces m, because std::max keeps its first argument when the comparison is false, so callers
// check isfinite separately.
float peakOf(const AudioClip& c) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::fabs(s));
  return m;
}

// A new clip needs a row here or in kPresentationLoops, or the count check fails.
const char* const kGameClips[] = {"sedanEngineSound",
                                  "muscleEngineSound",
                                  "sportEngineSound",
                                  "skidSound",
                                  "OvertakeWooshSound",
                                  "AccidentCarHornSound",
                                  "AccidentCarHornSound2",
                                  "TrafficCarBump",
                                  "RoadSideBump",
                                  "checkpointSound",
                                  "coinHitSound",
                                  "coinHitSound2",
                                  "CarCrashSound",
                                  "PoliceSound",
                                  "IceCreamTruckSound",
                                  "shiftGearSound",
                                  "buttonsClickSound",
                                  "paintWheelsClickSound",
                                  "Slider",
                                  "ambienceWind"};

struct PresentationLoop {
  const char* name;
  // Both bounds are inclusive.
  float minSeconds, maxSeconds;
};
const PresentationLoop kPresentationLoops[] = {{"menuMusic", 12, 30},
                                               {"roadMusic", 12, 30},
                                               {"sedanEngineLoadSound", 0.9f, 1.1f},
                                               {"muscleEngineLoadSound", 0.9f, 1.1f},
                                               {"sportEngineLoadSound", 0.9f, 1.1f}};

TEST(SoundsTest, EveryClipOfTheGameIsMadeAtAHealthyLevel) {
  for (const char* name : kGameClips) {
    auto clip = synthesiseClip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, kSoundSampleRate);
    EXPECT_GT(clip->lengthSeconds(), 0.04f) << name;
    EXPECT_LT(clip->lengthSeconds(), 5.0f) << name;
    const float peak = peakOf(*clip);
    EXPECT_GT(peak, 0.2f) << name;
    EXPECT_LE(peak, 0.7f) << name;  // room for one-shot volume scales
    for (float s : clip->samples) ASSERT_TRUE(std::isfinite(s)) << name;
  }
  // 20 names here plus 5 loops make 25.
  EXPECT_EQ(soundClipNames().size(), std::size(kGameClips) + std::size(kPresentationLoops));
}

// The music loops and the engines' load layers: long loops at a level under the effects.
TEST(SoundsTest, MusicAndLoadLayersAreLoopsAtAHealthyLevel) {
  for (const PresentationLoop& loop : kPresentationLoops) {
    auto clip = synthesiseClip(loop.name);
    ASSERT_TRUE(clip) << loop.name;
    EXPECT_GE(clip->lengthSeconds(), loop.minSeconds) << loop.name;
    EXPECT_LE(clip->lengthSeconds(), loop.maxSeconds) << loop.name;
    const float peak = peakOf(*clip);
    EXPECT_GT(peak, 0.2f) << loop.name;
    EXPECT_LE(peak, 0.7f) << loop.name;
    for (float x : clip->samples) ASSERT_TRUE(std::isfinite(x)) << loop.name;
  }
  // The load layer is the same engine, rougher: not a copy of the steady loop.
  EXPECT_NE(synthesiseClip("sedanEngineLoadSound")->samples, synthesiseClip("sedanEngineSound")->samples);
}

TEST(SoundsTest, UnknownNamesGiveNoClip) {
  // Names match by exact case: "menuMusic" is a clip, this is not.
  EXPECT_EQ(synthesiseClip("MenuMusic"), nullptr);
  EXPECT_EQ(synthesiseClip("sedanenginesound"), nullptr);
  EXPECT_EQ(synthesiseClip(""), nullptr);
}

// A loop played over and over must not click where its end meets its start: the step across the
// seam is no bigger than the steps inside the loop.
TEST(SoundsTest, LoopsJoinWithoutAStep) {
  // This list is separate from the tables above, so a new loop has to be added here too.
  for (const char* name :
       {"sedanEngineSound", "muscleEngineSound", "sportEngineSound", "skidSound", "ambienceWind",
        "sedanEngineLoadSound", "muscleEngineLoadSound", "sportEngineLoadSound", "menuMusic", "roadMusic"}) {
    auto clip = synthesiseClip(name);
    ASSERT_TRUE(clip);
    const auto& s = clip->samples;
    float largest = 0;
    double mean = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
      largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
      mean += std::fabs(s[i] - s[i - 1]);
    }
    // n samples have n - 1 steps between them.
    mean /= static_cast<double>(s.size() - 1);
    const float seam = std::fabs(s.front() - s.back());
    EXPECT_LE(seam, largest) << name;
    // One sharp attack can make largest big enough to hide a click, so the seam is held to the
    // average step too. With a mean of 0.01 the limit is 0.041: a seam of 0.1 fails here even if
    // largest is 0.2.
    EXPECT_LE(seam, 4 * mean + 1e-3) << name;
  }
}

// Pitched down, an engine must still be a rhythm: its loudness pulses at the firing rate rather
// than hissing evenly.
TEST(SoundsTest, EnginesPulseWithTheirFirings) {
  auto clip = synthesiseClip("sedanEngineSound");
  ASSERT_TRUE(clip);
  const auto& s = clip->samples;
  const std::size_t window = 40;  // about 2 ms
  std::vector<double> loud;
  // Windows do not overlap, and a short tail is dropped to keep s[i + k] in range: 100 samples
  // give two windows, and the last 20 are ignored.
  for (std::size_t i = 0; i + window < s.size(); i += window) {
    double e = 0;
    for (std::size_t k = 0; k < window; ++k) e += s[i + k] * s[i + k];
    loud.push_back(e);
  }
  double lo = 1e9, hi = 0;
  for (double e : loud) {
    lo = std::min(lo, e);
    hi = std::max(hi, e);
  }
  // Energy goes with the square of amplitude, so a factor of 4 means the loudest window is over
  // twice as strong as the quietest. The small constant makes a silent loop fail, since 0 is not
  // above 1e-9.
  EXPECT_GT(hi, 4 * lo + 1e-9);
}

TEST(SoundsTest, ClipsAreTheSameEveryTimeAndReachTheResourceRules) {
  registerSoundClips();
  auto a = synthesiseClip("CarCrashSound");
  auto b = ResourceRules::global().clip("CarCrashSound");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  // Compares every sample exactly. It needs a synthesised clip from the rules, as one taken from a
  // bake has no samples until loadSamples runs.
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_EQ(ResourceRules::global().clip("noSuchSound"), nullptr);
}

}  // namespace
}  // namespace lr
