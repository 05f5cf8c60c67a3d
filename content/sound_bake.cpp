// The baked sounds file: every clip synthesised once by the build, read back by each start.
//
//   "LRSOUND1", then the size of the index in bytes (u32)
//   the index: clip count (u32); per clip its name, sample rate (u32), frames (u64) and the offset
//   of its samples from the start of the file (u64)
//   the samples of every clip, f32 mono, at their offsets
//
// (core/byte_io.h: little-endian, strings as a u32 length and their bytes). A start reads the index
// only; a clip's samples are read when it is first played.
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>

#include "content/sounds.h"
#include "core/byte_io.h"
#include "engine/resources.h"

namespace lr {

namespace {

constexpr std::string_view kMagic = "LRSOUND1";
constexpr std::uint32_t kMaxClips = 4096;
constexpr std::uint32_t kMaxIndexBytes = 1 << 20;
constexpr std::size_t kMaxNameBytes = 256;

struct Entry {
  int sampleRate = 0;
  std::uint64_t frames = 0;
  std::uint64_t offset = 0;
};

struct BakedSounds {
  std::mutex mutex;
  std::filesystem::path file;  // empty: no bake in use
  std::map<std::string, Entry, std::less<>> index;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

BakedSounds& baked() {
  static BakedSounds b;
  return b;
}

bool loadBakedSamples(AudioClip& clip) {
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.file.empty()) return false;
  auto it = b.index.find(clip.name);
  if (it == b.index.end() || it->second.frames != clip.frames) return false;
  std::vector<std::uint8_t> bytes;
  const auto frames = static_cast<std::size_t>(it->second.frames);
  if (!readFileBytes(b.file, it->second.offset, frames * sizeof(float), bytes)) return false;
  clip.samples.resize(frames);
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
  std::vector<std::shared_ptr<AudioClip>> clips;
  std::size_t indexBytes = sizeof(std::uint32_t);
  for (const std::string& name : soundClipNames()) {
    clips.push_back(synthesiseClip(name));
    indexBytes += sizeof(std::uint32_t) + name.size() + sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);
  }
  ByteWriter out;
  out.putBytes(kMagic.data(), kMagic.size());
  out.put(static_cast<std::uint32_t>(indexBytes));
  std::uint64_t offset = out.size() + indexBytes;
  out.put(static_cast<std::uint32_t>(clips.size()));
  for (const auto& clip : clips) {
    out.putString(clip->name);
    out.put(static_cast<std::uint32_t>(clip->sampleRate));
    out.put(static_cast<std::uint64_t>(clip->samples.size()));
    out.put(offset);
    offset += clip->samples.size() * sizeof(float);
  }
  for (const auto& clip : clips) out.putBytes(clip->samples.data(), clip->samples.size() * sizeof(float));
  return replaceFile(file, out.bytes(), error);
}

bool useBakedSounds(const std::filesystem::path& file, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = file.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail("cannot be read (" + ec.message() + ")");
  std::vector<std::uint8_t> head;
  const std::size_t headBytes = kMagic.size() + sizeof(std::uint32_t);
  std::uint32_t indexBytes = 0;
  if (size < headBytes || !readFileBytes(file, 0, headBytes, head)) return fail("not a baked sounds file");
  ByteReader h(head);
  if (!h.expect(kMagic) || !h.get(indexBytes)) return fail("not a baked sounds file");
  std::vector<std::uint8_t> bytes;
  if (indexBytes > kMaxIndexBytes || !readFileBytes(file, headBytes, indexBytes, bytes))
    return fail("cut short in its index");
  ByteReader r(bytes);
  std::uint32_t count = 0;
  if (!r.get(count) || count > kMaxClips) return fail("bad clip count");
  std::map<std::string, Entry, std::less<>> index;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    std::uint32_t rate = 0;
    Entry e;
    if (!r.getString(name, kMaxNameBytes) || !r.get(rate) || !r.get(e.frames) || !r.get(e.offset))
      return fail("cut short in clip " + std::to_string(i) + " of its index");
    if (rate == 0 || rate > 192000)
      return fail("clip \"" + name + "\" has a bad sample rate " + std::to_string(rate));
    if (e.offset > size || e.frames > (size - e.offset) / sizeof(float))
      return fail("the samples of clip \"" + name + "\" pass the end of the file");
    e.sampleRate = static_cast<int>(rate);
    index[std::move(name)] = e;
  }
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.file = file;
  b.index = std::move(index);
  b.clips.clear();
  return true;
}

void stopUsingBakedSounds() {
  BakedSounds& b = baked();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.file.clear();
  b.index.clear();
  b.clips.clear();
}

std::shared_ptr<AudioClip> gameClip(std::string_view name) {
  {
    BakedSounds& b = baked();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto it = b.clips.find(name); it != b.clips.end()) return it->second;
    if (auto it = b.index.find(name); it != b.index.end()) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(name);
      clip->sampleRate = it->second.sampleRate;
      clip->frames = static_cast<std::size_t>(it->second.frames);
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
