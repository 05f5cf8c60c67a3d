// The baked sounds file: every clip synthesised once by the build, read back by each start. An
// archive (core/byte_io.h) of one blob per clip, its samples as f32 mono, described by its sample
// rate (u32). A start reads the index only; a clip's samples are read when it is first played.
#include <cstdint>
#include <mutex>

#include "content/sounds.h"
#include "core/byte_io.h"
#include "platform/resource_rules.h"

namespace lr {

namespace {

constexpr std::string_view kMagic = "LRSOUND2";
constexpr std::uint32_t kMaxSampleRate = 192000;

struct BakedSounds {
  std::mutex mutex;
  ArchiveIndex index;  // no items: no bake in use
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

BakedSounds& baked() {
  static BakedSounds b;
  return b;
}

bool loadBakedSamples(AudioClip& clip) {
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.index.items.find(clip.name);
  if (it == b.index.items.end() || it->second.size != clip.frames * sizeof(float)) return false;
  std::vector<std::uint8_t> bytes;
  if (!readArchiveBlob(b.index, it->second, bytes)) return false;
  clip.samples.resize(clip.frames);
  ByteReader(bytes).getBytes(clip.samples.data(), bytes.size());
  return true;
}

// The bake went away or changed under a running game: the clip is made as the build made it.
bool synthesiseSamples(AudioClip& clip) {
  auto made = synthesiseClip(clip.name);
  if (!made || made->samples.size() != clip.frames) return false;
  clip.samples = made->samples;
  return true;
}

}  // namespace

bool bakeSounds(const std::filesystem::path& file, std::string& error) {
  std::vector<ArchiveBlob> blobs;
  for (const std::string& name : soundClipNames()) {
    const auto clip = synthesiseClip(name);
    ByteWriter about;
    about.put(static_cast<std::uint32_t>(clip->sampleRate));
    const auto* data = reinterpret_cast<const std::uint8_t*>(clip->samples.data());
    blobs.push_back({name, about.bytes(), {data, data + clip->samples.size() * sizeof(float)}});
  }
  return writeArchive(file, kMagic, blobs, error);
}

bool useBakedSounds(const std::filesystem::path& file, std::string& error) {
  ArchiveIndex index;
  if (!readArchiveIndex(file, kMagic, "baked sounds file", index, error)) return false;
  for (const auto& [name, item] : index.items) {
    std::uint32_t rate = 0;
    if (!ByteReader(item.about).get(rate) || rate == 0 || rate > kMaxSampleRate ||
        item.size % sizeof(float) != 0) {
      error = file.string() + ": clip \"" + name + "\" is not a clip of samples";
      return false;
    }
  }
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.index = std::move(index);
  b.clips.clear();
  return true;
}

void stopUsingBakedSounds() {
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.index = {};
  b.clips.clear();
}

std::shared_ptr<AudioClip> gameClip(std::string_view name) {
  {
    BakedSounds& b = baked();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto it = b.clips.find(name); it != b.clips.end()) return it->second;
    if (auto it = b.index.items.find(name); it != b.index.items.end()) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(name);
      std::uint32_t rate = 0;
      ByteReader(it->second.about).get(rate);
      clip->sampleRate = static_cast<int>(rate);
      clip->frames = static_cast<std::size_t>(it->second.size / sizeof(float));
      b.clips[clip->name] = clip;
      return clip;
    }
  }
  return synthesiseClip(name);
}

void registerSoundClips() {
  ResourceRules& rules = ResourceRules::global();
  rules.addClipMaker([](std::string_view name) { return gameClip(name); });
  rules.addSampleLoader(loadBakedSamples);
  rules.addSampleLoader(synthesiseSamples);
}

}  // namespace lr
