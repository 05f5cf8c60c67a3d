// Script text: parsed, and when it parses, carried out for a few seconds against a target that
// accepts every tap, so the runner sees what the parser lets through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "app/script_runner.h"

namespace {

class Target final : public lr::ScriptTarget {
 public:
  std::int64_t frame = 0;
  lr::RawInput raw;
  double unscaledTime() const override { return static_cast<double>(frame) / 60.0; }
  lr::RawInput& rawInput() override { return raw; }
  void setButton(std::string_view, bool) override {}
  TapResult tapPoint(const std::string& name, lr::Vec2& point) override {
    if (name.size() % 3 == 0) return TapResult::NoObject;  // some names are missing, some off screen
    if (name.size() % 3 == 1) return TapResult::NotOnScreen;
    point = {10, 20};
    return TapResult::Found;
  }
  void quit() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  lr::Script script;
  try {
    script = lr::parseScript(text, "fuzz.jsonl");
  } catch (const lr::ScriptError&) {
    return 0;
  }
  Target target;
  lr::ScriptRunner runner(std::move(script), target);
  try {
    for (; target.frame < 300 && !runner.finished(); ++target.frame) {
      runner.beforeFrame();
      if (target.frame % 7 == 0) runner.sceneLoaded("MainMenu");
      if (target.frame % 5 == 0) runner.eventRecorded("sound", "PlaySlider");
    }
  } catch (const lr::ScriptRuntimeError&) {
  }
  (void)runner.pendingDescription();
  return 0;
}
