// The profile file: any bytes either read as a profile that saves and reads back the same, or are
// set aside byte for byte under a name of their own while the game starts with an empty profile.
#include <cstddef>
#include <cstdint>

#include "engine/settings_file.h"
#include "fuzz_support.h"
#include "platform/log.h"

namespace {

class QuietLog final : public lr::Log {
 public:
  void info(std::string_view) override {}
  void warning(std::string_view) override {}
  void error(std::string_view text) override { last = std::string(text); }
  std::string last;
};

using IntMap = std::map<std::string, int, std::less<>>;
using TextMap = std::map<std::string, std::string, std::less<>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path folder = lrfuzz::scratch() / "profile";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  const fs::path path = folder / "profile.json";
  lrfuzz::writeFile(path, bytes);

  IntMap ints;
  TextMap texts;
  std::string error;
  const bool valid = lr::FileSettingsStore::parse(bytes, ints, texts, error);
  QuietLog log;
  {
    lr::FileSettingsStore store(path, &log);
    if (valid) {
      if (!store.quarantined().empty()) lrfuzz::broken("a valid profile was set aside");
      if (store.ints() != ints || store.texts() != texts)
        lrfuzz::broken("opening read other values than parse");
      // Saving writes the file anew; what it holds must read back as the same profile.
      std::string probe = "fuzz/saved";
      while (store.hasKey(probe)) probe += '+';  // a key the profile does not hold
      store.setInt(probe, 1);
      store.deleteKey(probe);
      IntMap savedInts;
      TextMap savedTexts;
      std::string savedError;
      if (!lr::FileSettingsStore::parse(lrfuzz::readFile(path), savedInts, savedTexts, savedError))
        lrfuzz::broken("a saved profile does not read back: " + savedError);
      if (savedInts != ints || savedTexts != texts) lrfuzz::broken("a saved profile reads back other values");
    } else {
      if (store.quarantined().empty()) lrfuzz::broken("a bad profile was not set aside: " + log.last);
      if (lrfuzz::readFile(store.quarantined()) != bytes)
        lrfuzz::broken("the file set aside differs from the bad one");
      if (fs::exists(path)) lrfuzz::broken("a new profile appeared before the first write");
      if (!store.ints().empty() || !store.texts().empty()) lrfuzz::broken("a bad profile left values behind");
      if (log.last.size() > 4096) lrfuzz::broken("the message about a bad profile is too long");
    }
  }
  fs::remove_all(folder, ec);
  return 0;
}
