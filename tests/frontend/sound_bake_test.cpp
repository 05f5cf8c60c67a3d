// The baked sounds: a start takes every clip's length from the file without making a sample, reads
// a clip's samples only when it is about to be heard, and gets exactly what the synthesiser makes.
// A file that is not a whole bake is refused, naming it, and the clips are synthesised.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/sounds.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "platform/audio.h"

#if defined(LANERUSH_HAVE_FRONTEND)
#include <cstdlib>

#include "frontend/audio_al.h"
#endif

namespace lr {
namespace {

namespace fs = std::filesystem;

class SoundBakeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerSoundClips(); }
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lanerush-sounds-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    file_ = dir_ / "sounds.bake";
    std::string error;
    ASSERT_TRUE(bakeSounds(file_, error)) << error;
  }
  void TearDown() override {
    stopUsingBakedSounds();
    fs::remove_all(dir_);
  }
  std::string bytes() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_, file_;
};

TEST_F(SoundBakeTest, EveryClipComesWithItsLengthAndItsSamplesOnlyWhenPlayed) {
  std::string error;
  ASSERT_TRUE(useBakedSounds(file_, error)) << error;
  ASSERT_FALSE(soundClipNames().empty());
  for (const std::string& name : soundClipNames()) {
    const auto made = synthesiseClip(name);
    const auto clip = ResourceRules::global().clip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_TRUE(clip->samples.empty()) << name << ": a start made its samples";
    EXPECT_EQ(clip->frames, made->samples.size()) << name;
    EXPECT_EQ(clip->lengthSeconds(), made->lengthSeconds()) << name;
    EXPECT_EQ(clip->sampleRate, made->sampleRate) << name;
    ASSERT_TRUE(ResourceRules::global().loadSamples(*clip)) << name;
    EXPECT_TRUE(clip->samples == made->samples)
        << name << ": the baked samples differ from the synthesised ones";
    EXPECT_EQ(ResourceRules::global().clip(name), clip)
        << name << ": one clip per name for the whole process";
  }
  EXPECT_EQ(ResourceRules::global().clip("noSuchSound"), nullptr);
}

TEST_F(SoundBakeTest, TheSameSoundsBakeToTheSameBytes) {
  const std::string first = bytes();
  std::string error;
  ASSERT_TRUE(bakeSounds(file_, error)) << error;
  EXPECT_TRUE(bytes() == first);
  EXPECT_FALSE(fs::exists(dir_ / "sounds.bake.part"));
}

TEST_F(SoundBakeTest, AFileThatIsNotAWholeBakeIsRefusedAndTheClipsAreSynthesised) {
  const std::string good = bytes();
  std::string hugeCount = good;
  hugeCount[15] = '\x7f';  // the top byte of the clip count, after the magic and the index size
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a baked sounds file"},
      {"another file", "RIFF...." + good.substr(8), "not a baked sounds file"},
      {"huge clip count", hugeCount, "bad count"},
      {"index cut short", good.substr(0, 40), "cut short"},
      {"samples cut short", good.substr(0, good.size() - 1000), "passes the end of the file"},
  };
  for (const Case& c : cases) {
    const fs::path bad = dir_ / "bad.bake";
    {
      std::ofstream out(bad, std::ios::binary | std::ios::trunc);
      out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    std::string error;
    EXPECT_FALSE(useBakedSounds(bad, error)) << c.what;
    EXPECT_NE(error.find(bad.string()), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(useBakedSounds(dir_ / "missing.bake", error));
  EXPECT_NE(error.find("missing.bake"), std::string::npos) << error;
  const auto clip = ResourceRules::global().clip("coinHitSound");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->samples.empty());
}

TEST_F(SoundBakeTest, AClipTheBakeLacksIsSynthesisedAndOneThatVanishedIsMadeAgain) {
  std::string error;
  ASSERT_TRUE(useBakedSounds(file_, error)) << error;
  const auto clip = ResourceRules::global().clip("CarCrashSound");
  ASSERT_TRUE(clip && clip->samples.empty());
  fs::remove(file_);  // the build dir was cleaned while the game ran
  ASSERT_TRUE(ResourceRules::global().loadSamples(*clip));
  EXPECT_TRUE(clip->samples == synthesiseClip("CarCrashSound")->samples);

  AudioClip wrong;  // a length that no loader can fill is not filled with something else
  wrong.name = "coinHitSound";
  wrong.frames = 7;
  EXPECT_FALSE(ResourceRules::global().loadSamples(wrong));
  EXPECT_TRUE(wrong.samples.empty());
  EXPECT_EQ(wrong.lengthSeconds(), 7.0f / 22050);
}

#if defined(LANERUSH_HAVE_FRONTEND)
// Without a sound device a clip plays for its length and its samples are never read; the device
// reads them when it first plays the clip. OpenAL's null output stands in for a sound card.
TEST_F(SoundBakeTest, OnlyASoundDeviceReadsTheSamplesOfAClip) {
  std::string error;
  ASSERT_TRUE(useBakedSounds(file_, error)) << error;
  std::unique_ptr<OpenAlBackend> device;  // outlives the world, whose sources it releases
  WorldConfig config;
  config.contentDir = LANERUSH_CONTENT_DIR;
  config.echoLog = false;
  World world(std::move(config));
  auto& source = world.createObject("Sounds").addComponent<AudioSource>();
  source.clip = ResourceRules::global().clip("Slider");
  const auto made = synthesiseClip("Slider");
  ASSERT_TRUE(source.clip && made);

  source.play();
  EXPECT_TRUE(source.isPlaying());
  world.advanceSeconds(made->lengthSeconds() + 0.05);
  EXPECT_FALSE(source.isPlaying()) << "the clip ends after its length, known without its samples";
  EXPECT_TRUE(source.clip->samples.empty());

  ::setenv("ALSOFT_DRIVERS", "null", 1);
  device = createOpenAlBackend(world.log());
  ::unsetenv("ALSOFT_DRIVERS");
  if (!device) GTEST_SKIP() << "OpenAL has no null output here";
  world.setAudioBackend(device.get());
  source.play();
  EXPECT_TRUE(source.clip->samples == made->samples);
  const auto coin = ResourceRules::global().clip("coinHitSound");
  ASSERT_TRUE(coin && coin->samples.empty());
  source.playOneShot(coin);
  EXPECT_EQ(coin->samples.size(), coin->frames);
  world.setAudioBackend(nullptr);
}
#endif

}  // namespace
}  // namespace lr
