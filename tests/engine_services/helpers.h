// Small shared pieces of the engine-services tests: a scratch folder, a world on the fixture
// content, and recorders for events and log lines.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/world.h"
#include "platform/events.h"
#include "platform/log.h"

namespace lrtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string of our own
    // rather than a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "lanerush-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error code keeps the filesystem calls from throwing on failure, which inside a
    // destructor would end the program. Owner rights are added first so that a folder a test made
    // read-only can still be emptied.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, and while the first object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Reads bytes unchanged. A file that cannot be opened gives an empty string, the same as an empty
// file.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier content. The folder must already exist, and the stream closes on return, so the
// bytes can be read back straight away.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file below a folder, as paths relative to it.
inline std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
  // The directory iterator promises no order, so sort the result before comparing it with a fixed
  // list.
  std::vector<std::string> out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (!e.is_directory()) out.push_back(std::filesystem::relative(e.path(), folder).string());
  return out;
}

// Returns a fresh configuration by value, so a test can change it, for example its data folder,
// before building a world from it.
inline lr::WorldConfig fixtureConfig() {
  lr::WorldConfig cfg;
  cfg.contentDir = LANERUSH_FIXTURE_DIR;
  cfg.echoLog = false;
  return cfg;
}

struct RecordedEvent {
  std::string type, name;
  std::map<std::string, std::variant<std::string, double, bool>> fields;
};

class EventList : public lr::EventRecorder {
 public:
  void record(std::string_view type, std::string_view name,
              std::initializer_list<lr::EventField> extra) override {
    // The views are copied into strings because the caller's text may be gone once record returns.
    RecordedEvent e{std::string(type), std::string(name), {}};
    // A key given twice in one event keeps the last value.
    for (auto& f : extra) e.fields[f.key] = f.value;
    events.push_back(std::move(e));
  }
  // Returns copies in recording order, which stay valid when later events make the list grow.
  std::vector<RecordedEvent> named(const std::string& name) const {
    std::vector<RecordedEvent> out;
    for (auto& e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }
  std::vector<RecordedEvent> events;
};

// One list for all levels, each line prefixed with its own, keeps the order between them.
class LogLines : public lr::Log {
 public:
  void info(std::string_view text) override { lines.push_back("info: " + std::string(text)); }
  void warning(std::string_view text) override { lines.push_back("warning: " + std::string(text)); }
  void error(std::string_view text) override { lines.push_back("error: " + std::string(text)); }
  std::vector<std::string> lines;
};

}  // namespace lrtest
