// The rules that make families of resources by name instead of files (paints per car and colour,
// wheel sets, synthesised sounds; see content/FORMAT.md). The game's content folder registers its
// rules here at start-up (content/game_registry.h); the engine's resource store asks them for
// every path no file answers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio.h"

namespace lr {

// Makers of resources that are not files. A template or material rule returns the JSON document a
// file would hold (an object tree, or {"material": {...}}); a clip maker returns a clip. Rules are
// asked in the order they were added; the first answer wins. Registered once per process.
class ResourceRules {
 public:
  using DocumentRule = std::function<std::optional<nlohmann::json>(std::string_view path)>;
  using ClipMaker = std::function<std::shared_ptr<AudioClip>(std::string_view name)>;
  static ResourceRules& global();
  void addDocumentRule(DocumentRule rule) { documents_.push_back(std::move(rule)); }
  void addClipMaker(ClipMaker maker) { clips_.push_back(std::move(maker)); }
  std::optional<nlohmann::json> document(std::string_view path) const;
  std::shared_ptr<AudioClip> clip(std::string_view name) const;

 private:
  std::vector<DocumentRule> documents_;
  std::vector<ClipMaker> clips_;
};

}  // namespace lr
