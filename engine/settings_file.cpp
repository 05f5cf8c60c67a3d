#include "engine/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace lr {

namespace fs = std::filesystem;

// ---- the in-memory profile ----

int MemorySettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

void MemorySettingsStore::setInt(std::string_view key, int value) {
  auto it = ints_.find(key);
  if (it != ints_.end() && it->second == value) return;
  // A key holds one kind of value: writing an integer replaces a text of the same name.
  if (auto t = texts_.find(key); t != texts_.end()) texts_.erase(t);
  ints_[std::string(key)] = value;
  changed();
}

std::string MemorySettingsStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string(fallback) : it->second;
}

void MemorySettingsStore::setString(std::string_view key, std::string_view value) {
  auto it = texts_.find(key);
  if (it != texts_.end() && it->second == value) return;
  if (auto i = ints_.find(key); i != ints_.end()) ints_.erase(i);
  texts_[std::string(key)] = std::string(value);
  changed();
}

bool MemorySettingsStore::hasKey(std::string_view key) const {
  return ints_.find(key) != ints_.end() || texts_.find(key) != texts_.end();
}

void MemorySettingsStore::deleteKey(std::string_view key) {
  bool removed = false;
  if (auto i = ints_.find(key); i != ints_.end()) {
    ints_.erase(i);
    removed = true;
  }
  if (auto t = texts_.find(key); t != texts_.end()) {
    texts_.erase(t);
    removed = true;
  }
  if (removed) changed();
}

void MemorySettingsStore::deleteAll() {
  ints_.clear();
  texts_.clear();
  changed();
}

// ---- the profile file ----

namespace {

std::string errnoText(int error) { return std::strerror(error); }

// Problems that the caller cannot see through quarantined() must not vanish when no log is given.
void problem(Log* log, const std::string& text) {
  if (log)
    log->error(text);
  else
    std::cerr << "lanerush: " << text << '\n';
}

bool readWholeFile(const fs::path& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open it: " + errnoText(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "reading it failed";
    return false;
  }
  text = buffer.str();
  return true;
}

std::string localStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary files of writers that were killed mid-write ("profile.json.tmp-<pid>" of a process
// that no longer runs) are left-overs; a live writer's file is not touched.
void removeStaleTemporaries(const fs::path& path) {
  const std::string prefix = path.filename().string() + ".tmp-";
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace

bool FileSettingsStore::parse(const std::string& text, std::map<std::string, int, std::less<>>& ints,
                              std::map<std::string, std::string, std::less<>>& texts, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = "the profile is not a JSON object";
    return false;
  }
  std::map<std::string, int, std::less<>> readInts;
  std::map<std::string, std::string, std::less<>> readTexts;
  for (const auto& [section, values] : doc.items()) {
    if (section != "ints" && section != "texts") {
      error = "unknown entry \"" + section + "\" (a profile holds \"ints\" and \"texts\")";
      return false;
    }
    if (!values.is_object()) {
      error = "\"" + section + "\" is not an object";
      return false;
    }
    for (const auto& [key, value] : values.items()) {
      const std::string where = "\"" + section + "\".\"" + key + "\"";
      if (section == "ints") {
        const bool fits = (value.is_number_unsigned() && value.get<std::uint64_t>() <= INT_MAX) ||
                          (value.is_number_integer() && !value.is_number_unsigned() &&
                           value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX);
        if (!fits) {
          error = where + " is " + value.dump() + ", not a whole number from " + std::to_string(INT_MIN) +
                  " to " + std::to_string(INT_MAX);
          return false;
        }
        readInts[key] = static_cast<int>(value.get<std::int64_t>());
      } else {
        if (!value.is_string()) {
          error = where + " is " + value.dump() + ", not a text";
          return false;
        }
        readTexts[key] = value.get<std::string>();
      }
    }
  }
  for (const auto& [key, value] : readInts)
    if (readTexts.count(key)) {
      error = "\"" + key + "\" is both in \"ints\" and in \"texts\"";
      return false;
    }
  ints = std::move(readInts);
  texts = std::move(readTexts);
  return true;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path path, Log* log)
    : path_(std::move(path)), log_(log) {
  removeStaleTemporaries(path_);
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    // Whether a profile is there cannot even be told: leave whatever is there alone.
    writable_ = false;
    problem(log_, "the profile " + path_.string() + " cannot be reached (" + ec.message() +
                      "); the game runs with an empty profile that is not saved");
    return;
  }
  if (!fs::exists(status)) return;  // a first run: the file appears with the first write

  std::string text, error;
  if (readWholeFile(path_, text, error) && parse(text, ints_, texts_, error)) return;
  ints_.clear();
  texts_.clear();

  // Keep the unreadable file under a name of its own; never overwrite an earlier one.
  const std::string base = path_.filename().string() + ".corrupt-" + localStamp();
  int renameError = 0;
  for (int n = 0; n < 100; ++n) {
    const fs::path candidate = path_.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    std::error_code exists;
    if (fs::exists(fs::symlink_status(candidate, exists))) continue;
    if (::rename(path_.c_str(), candidate.c_str()) == 0) {
      quarantined_ = candidate;
      if (log_)
        log_->error("the profile " + path_.string() + " could not be read (" + error + "); it was moved to " +
                    candidate.string() + " and the game starts with an empty profile");
      return;
    }
    renameError = errno;
    break;
  }
  writable_ = false;
  problem(log_, "the profile " + path_.string() + " could not be read (" + error +
                    ") and could not be moved aside (" +
                    (renameError ? errnoText(renameError) : std::string("no free name")) +
                    "); it is left as it is and nothing is saved until the game restarts");
}

void FileSettingsStore::changed() {
  if (!writable_) return;
  nlohmann::ordered_json doc;
  doc["ints"] = nlohmann::ordered_json::object();
  doc["texts"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : ints_) doc["ints"][key] = value;
  for (const auto& [key, value] : texts_) doc["texts"][key] = value;
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    problem(log_, "could not save the profile " + path_.string() + ": cannot create " + folder.string() +
                      " (" + ec.message() + ")");
    return;
  }

  // Write beside it, flush to the disk, then rename over it: the old or the new, never half.
  const std::string temporary = path_.string() + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem(log_, "could not save the profile " + path_.string() + ": cannot create " + temporary + " (" +
                      errnoText(errno) + ")");
    return;
  }
  const char* failed = nullptr;
  int error = 0;
  if (!writeAll(fd, text)) {
    failed = "writing";
    error = errno;
  } else if (::fsync(fd) != 0) {
    failed = "flushing to disk";
    error = errno;
  }
  if (::close(fd) != 0 && !failed) {
    failed = "closing";
    error = errno;
  }
  if (!failed && ::rename(temporary.c_str(), path_.c_str()) != 0) {
    failed = "replacing the old file";
    error = errno;
  }
  if (failed) {
    ::unlink(temporary.c_str());
    problem(log_, "could not save the profile " + path_.string() + ": " + failed + " failed (" +
                      errnoText(error) + ")");
    return;
  }
  // The rename itself lasts only once the folder's entry is on the disk.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::filesystem::path FileSettingsStore::defaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "lanerush" / "profile.json";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  if (home && *home) return fs::path(home) / ".local" / "share" / "lanerush" / "profile.json";
  return fs::path("lanerush-profile.json");
}

}  // namespace lr
