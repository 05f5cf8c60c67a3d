// The rules that make families of resources by name instead of files (paints per car and colour,
// wheel sets, synthesised sounds; see content/FORMAT.md). The game's content folder registers its
// rules here at start-up (content/game_registry.h); the engine's resource store asks them for
// every path no file answers.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio.h"

namespace lr {

// Makers of resources that are not files. A template or material rule returns the JSON document a
// file would hold (an object tree, or {"material": {...}}); a clip maker returns a clip, which may
// come with its length only (AudioClip::frames) and no samples yet: a sample loader fills them in
// when something is about to play the clip (a headless run never does). Rules are asked in the
// order they were added; the first answer wins. Registered once per process.
class ResourceRules {
 public:
  using DocumentRule = std::function<std::optional<nlohmann::json>(std::string_view path)>;
  using ClipMaker = std::function<std::shared_ptr<AudioClip>(std::string_view name)>;
  // Fills clip.samples (exactly clip.frames of them); false when it has none for that clip.
  using SampleLoader = std::function<bool(AudioClip& clip)>;
  static ResourceRules& global();
  void addDocumentRule(DocumentRule rule) { documents_.push_back(std::move(rule)); }
  void addClipMaker(ClipMaker maker) { clips_.push_back(std::move(maker)); }
  void addSampleLoader(SampleLoader loader) { sampleLoaders_.push_back(std::move(loader)); }
  std::optional<nlohmann::json> document(std::string_view path) const;
  std::shared_ptr<AudioClip> clip(std::string_view name) const;
  // Makes sure a clip that is about to be heard has its samples: true when it has them.
  bool loadSamples(AudioClip& clip) const;

 private:
  std::vector<DocumentRule> documents_;
  std::vector<ClipMaker> clips_;
  std::vector<SampleLoader> sampleLoaders_;
};

}  // namespace lr
