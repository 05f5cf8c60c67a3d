// Scene and template data: the input is a scene file, optionally followed by a line "#template"
// and a template file (resources/Fuzz/T.json, reachable as {"template": "Fuzz/T"}). It is built
// against the shipped content with every game component registered, and run for a few frames.
// A content error is the expected answer to bad data; a crash, a sanitizer report or a hang is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/game_registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "platform/reflect.h"

namespace {

namespace fs = std::filesystem;

// A content folder whose scenes and resources are the shipped ones, plus the fuzzed files.
fs::path contentFolder() {
  const fs::path shipped = LANERUSH_CONTENT_DIR;
  const fs::path folder = lrfuzz::scratch() / "content";
  fs::create_directories(folder / "scenes");
  fs::create_directories(folder / "resources" / "Fuzz");
  for (const auto& entry : fs::directory_iterator(shipped / "scenes"))
    if (entry.path().extension() == ".json")
      fs::create_symlink(entry.path(), folder / "scenes" / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(shipped / "resources"))
    fs::create_symlink(entry.path(), folder / "resources" / entry.path().filename());
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lr::registerGameComponents(lr::ComponentRegistry::global());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path folder = contentFolder();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string separator = "\n#template\n";
  const std::size_t cut = input.find(separator);
  lrfuzz::writeFile(folder / "scenes" / "fuzz.json", input.substr(0, cut));
  lrfuzz::writeFile(folder / "resources" / "Fuzz" / "T.json", cut == std::string::npos
                                                                  ? std::string("{\"name\": \"T\"}")
                                                                  : input.substr(cut + separator.size()));

  lr::WorldConfig config;
  config.contentDir = folder;
  config.echoLog = false;
  config.seed = 7;
  config.dataFolder = lrfuzz::scratch() / "data";
  lr::World world(std::move(config));
  try {
    world.startScene("fuzz");
    for (int frame = 0; frame < 5 && !world.quitRequested(); ++frame) world.advanceFrame(16667);
  } catch (const std::exception&) {
    // Bad content stops the game with a message (a ContentError), as it does in a real run.
  }
  return 0;
}
